#include "FileGenerator.h"

#include "TextRules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace proof {

namespace {

bool SameAscii(std::string_view a, std::string_view b) { return rules::SameName(a, b); }

bool Blank(char c) { return rules::IsWineBlank(c); }

std::string_view Trimmed(std::string_view text) { return rules::WineTrimmedView(text); }

// A line's text: without its line end.
std::string_view TextOf(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    return line;
}

bool Ended(const std::string& line) { return !line.empty() && (line.back() == '\r' || line.back() == '\n'); }

// Where a header is: its name, up to a NUL; else nothing.
std::optional<std::string_view> HeaderName(std::string_view line)
{
    const std::string_view text = Trimmed(TextOf(line));
    const std::size_t close = text.find_last_of(']');
    if (text.empty() || text.front() != '[' || close == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = Trimmed(text.substr(1, close - 1));
    return name.substr(0, name.find('\0'));
}

bool IsVideo(std::string_view line)
{
    const auto name = HeaderName(line);
    return name && SameAscii(*name, "Video");
}

std::string_view KeyOf(std::string_view line)
{
    const std::string_view text = TextOf(line);
    const std::string_view key = Trimmed(text.substr(0, text.find('=')));
    return key.substr(0, key.find('\0'));
}

bool IsOneOfTheTwoKeys(std::string_view line)
{
    return !HeaderName(line) && (SameAscii(KeyOf(line), "ScreenWidth") || SameAscii(KeyOf(line), "ScreenHeight"));
}

// The first [Video] header, and where its section ends.
std::pair<std::size_t, std::size_t> FirstVideo(const std::vector<std::string>& lines)
{
    const auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return IsVideo(l); });
    if (header == lines.end())
        return {lines.size(), lines.size()};
    const auto end = std::find_if(header + 1, lines.end(), [](const std::string& l) { return HeaderName(l).has_value(); });
    return {static_cast<std::size_t>(header - lines.begin()), static_cast<std::size_t>(end - lines.begin())};
}

// Lines added after the last one must not join it.
void EndLastLine(std::vector<std::string>& lines)
{
    if (!lines.empty() && !Ended(lines.back()))
        lines.back() += "\r\n";
}

} // namespace

Kind KindOf(unsigned seed)
{
    switch (seed % 100) {
    case 7:
        return Kind::Big;
    case 13:
        return Kind::Missing;
    case 31:
        return Kind::Nuls;
    default:
        break;
    }
    if (seed % 10 == 0 || seed % 10 == 5)
        return Kind::FullDisk;
    return seed % 10 < 4 ? Kind::Player : Kind::Generated;
}

std::string Sample::Bytes() const
{
    std::string text;
    for (const std::string& line : lines)
        text += line;
    switch (encoding) {
    case Encoding::Ansi:
        return text;
    case Encoding::Utf8:
        return std::string(rules::kUtf8Mark) + text;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        break;
    }
    const bool little = encoding == Encoding::Utf16Le;
    const std::string_view mark = little ? rules::kUtf16LeMark : rules::kUtf16BeMark;
    return std::string(mark) + rules::Utf16Bytes(rules::Utf16(text), little) + oddByte;
}

bool Sample::HasNul() const
{
    return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find('\0') != l.npos; });
}

const char* const kSizes[10][2] = {{"640", "400"},   {"640", "480"},   {"800", "600"},   {"960", "720"},
                                   {"1024", "768"},  {"1152", "864"},  {"1280", "960"},  {"1280", "1024"},
                                   {"1600", "1024"}, {"1600", "1200"}};

std::pair<std::string, std::string> SizeFor(const Sample& sample, const std::string& heldWidth,
                                            const std::string& heldHeight)
{
    std::vector<int> fits;
    for (int i = 0; i < 10; ++i) {
        const bool width = heldWidth == kSizes[i][0], height = heldHeight == kSizes[i][1];
        if (sample.resave == Resave::Both ? width && height : sample.resave == Resave::One ? width != height : true)
            fits.push_back(i);
    }
    if (fits.empty())
        for (int i = 0; i < 10; ++i)
            fits.push_back(i);
    const auto& size = kSizes[fits[sample.pick % fits.size()]];
    return {size[0], size[1]};
}

Sample Generator::Next(unsigned seed)
{
    Sample sample;
    sample.seed = seed;
    sample.kind = KindOf(seed);
    const int resave = Int(0, 99);
    sample.resave = resave < 30 ? Resave::Both : resave < 55 ? Resave::One : Resave::Neither;
    sample.pick = static_cast<unsigned>(Int(0, 1 << 20));
    switch (sample.kind) {
    case Kind::Missing:
        sample.missing = true;
        return sample;
    case Kind::Nuls:
        sample.lines.push_back(std::string(static_cast<std::size_t>(Int(1, 3000)), '\0'));
        return sample;
    case Kind::Player:
        Player(sample);
        return sample;
    case Kind::Big:
        Player(sample);
        Bulk(sample, 1100000);
        return sample;
    case Kind::FullDisk: {
        // In turn by seed, a later duplicate of a key in [Video] last, in a player's file, the
        // cut sized to take it alone.
        const bool duplicateLast = seed % 20 == 15;
        if (Chance(60) || duplicateLast)
            Player(sample);
        else
            Generated(sample);
        sample.cut = static_cast<std::size_t>(Int(1, 1 << 20)); // scaled to the room there is
        sample.oddByte.clear(); // what the writer reads beyond the file would decide the cut
        if (duplicateLast) {
            EndWith(sample, LastLine::VideoDuplicate);
            // Line ends of LF alone, to which Wine's rewrite adds a CR each: a full disk can take
            // from a rewrite no more than it adds to the file, and here it must take a line.
            for (std::string& line : sample.lines)
                line = std::string(TextOf(line)) + "\n";
        }
        return sample;
    }
    case Kind::Generated:
        break;
    }
    // A UTF-16 file of odd length in every hundred: 58 is a seed of generated files (53 was a
    // player's, which never came here).
    oddInTurn_ = seed % 100 == 58;
    Generated(sample);
    return sample;
}


void Generator::Encode(Sample& sample)
{
    const int encoding = oddInTurn_ ? 90 : Int(0, 99);
    sample.encoding = encoding < 70 ? Encoding::Ansi : encoding < 82 ? Encoding::Utf8
                                                   : encoding < 94 ? Encoding::Utf16Le
                                                                   : Encoding::Utf16Be;
    encoding_ = sample.encoding;
    if ((encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be) && (oddInTurn_ || Chance(20)))
        sample.oddByte = std::string(1, Chance(50) ? '\n' : static_cast<char>(Int(0, 255)));
}

void Generator::Generated(Sample& sample)
{
    Encode(sample);
    const int ends = Int(0, 99);
    fixedEnd_ = ends < 50 ? "\r\n" : ends < 70 ? "\n" : ends < 85 ? "\r" : "";
    if (Chance(4)) { // many sections
        for (int s = Int(50, 300); s > 0; --s) {
            sample.lines.push_back(Header());
            for (int k = Int(0, 4); k > 0; --k)
                sample.lines.push_back(AnyLine());
        }
    } else {
        for (int n = Int(0, 30); n > 0; --n)
            sample.lines.push_back(AnyLine());
    }
    if (!sample.lines.empty() && Chance(30)) { // a last line without its end
        std::string& last = sample.lines.back();
        last.erase(last.find_last_not_of("\r\n") + 1);
    }
}

// The file the game leaves, as most players have it, with the small edits that players,
// editors and community patches make.
void Generator::Player(Sample& sample)
{
    Encode(sample);
    if (encoding_ != Encoding::Ansi && Chance(50)) { // mostly as the game writes it
        encoding_ = sample.encoding = Encoding::Ansi;
        sample.oddByte.clear();
    }
    const auto& size = kSizes[Int(0, 9)];
    std::vector<std::string> lines = {
        "[Intro]", "Played=yes",
        "[Options]", "GameSpeed=" + std::to_string(Int(0, 6)), "Difficulty=" + std::to_string(Int(0, 2)),
        "ScrollRate=3", "ScrollMethod=0", "DetailLevel=2", "SidebarCameoText=yes", "ToolTips=yes",
        "[Video]", "AllowHiResModes=yes", "VideoBackBuffer=no", std::string("ScreenWidth=") + size[0],
        std::string("ScreenHeight=") + size[1], "StretchMovies=yes",
        "[MultiPlayer]", "Handle=Commander", "Color=1", "Side=0",
        "[Audio]", "SoundVolume=0.700000", "VoiceVolume=0.700000", "ScoreVolume=0.300000", "IsScoreRepeat=no",
        "[Network]", "Socket=0", "Port=1234",
        "[SerialDefaults]", "ModemName=NULL", "Port=NULL", "InitString=ATZ", "DialMethod=0",
    };
    for (int edits = Int(0, 4); edits > 0; --edits) {
        const std::size_t at = static_cast<std::size_t>(Int(0, static_cast<int>(lines.size()) - 1));
        switch (Int(0, 9)) {
        case 0:
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at)); // ScreenWidth among them
            break;
        case 1:
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), "; " + Text(30));
            break;
        case 2:
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), "");
            break;
        case 3:
            lines[at] += Chance(50) ? " " : "\t";
            break;
        case 4:
            if (const std::size_t equals = lines[at].find('='); equals != std::string::npos)
                lines[at].replace(equals, 1, " = ");
            break;
        case 5:
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[at]); // a line twice
            break;
        case 6:
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), KeyName() + "=" + Value());
            break;
        case 7:
            for (char& c : lines[at])
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            break;
        case 8:
            lines.push_back(Chance(50) ? "NoWindowFrame=yes" : "[Video]");
            break;
        default:
            lines[at] = WithNul(lines[at], 30);
            break;
        }
    }
    const int ends = Int(0, 99);
    const std::string end = ends < 70 ? "\r\n" : ends < 90 ? "\n" : "\r";
    for (const std::string& line : lines)
        sample.lines.push_back(line + end);
    if (Chance(10))
        sample.lines.push_back("\x1A"); // the DOS end-of-file mark some editors leave
}

// Sections of long values after the file, until it holds `bytes`.
void Generator::Bulk(Sample& sample, std::size_t bytes)
{
    std::size_t have = 0;
    for (const std::string& line : sample.lines)
        have += line.size();
    for (int s = 0; have < bytes; ++s) {
        const std::string header = "[Bulk" + std::to_string(s) + "]\r\n";
        sample.lines.push_back(header);
        have += header.size();
        for (int k = 0; k < 4; ++k) {
            const std::string line = "Key" + std::to_string(k) + "=" + std::string(static_cast<std::size_t>(Int(500, 1500)), static_cast<char>('a' + Int(0, 25))) + "\r\n";
            sample.lines.push_back(line);
            have += line.size();
        }
    }
}

// The blanks a line may hold: those either platform may take, recorded or not.
std::string Generator::Blanks()
{
    static const std::string kLineBlanks = rules::Latin1Bytes(std::u16string(rules::kWindowsBlanks) +
                                                              std::u16string(rules::kWindowsOpenBlanks));
    std::string blanks;
    for (int n = Chance(60) ? 0 : Int(1, 3); n > 0; --n)
        blanks += kLineBlanks[Int(0, static_cast<int>(kLineBlanks.size()) - 1)];
    return blanks;
}

std::string Generator::End()
{
    if (!fixedEnd_.empty())
        return fixedEnd_;
    static const char* const kEnds[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n", "\r\n\r\n"};
    return Pick(kEnds);
}

std::string Generator::Word()
{
    std::string word;
    for (int n = Int(1, 8); n > 0; --n)
        word += static_cast<char>(Chance(20) ? 'A' + Int(0, 25) : 'a' + Int(0, 25));
    return word;
}

// A character beyond ASCII, as the file's encoding holds one; in UTF-8 sometimes what is not.
std::string Generator::Foreign()
{
    switch (encoding_) {
    case Encoding::Ansi:
        return std::string(1, static_cast<char>(Int(0x80, 0xFF)));
    case Encoding::Utf8: {
        static const char* const kValid[] = {"\xC3\xA9", "\xC5\xAB", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xE3\x80\x80"};
        static const char* const kInvalid[] = {"\x80",         "\xBF",         "\xC3",          "\xC0\xAF",
                                               "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                               "\xF0\x80\x80\x80", "\xF5",     "\xFF",          "\xE9\x92",
                                               "\xE4\xB8",     "\xF0\x9F\x98"};
        return Chance(60) ? Pick(kValid) : Pick(kInvalid);
    }
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        break;
    }
    static const char* const kUnits[] = {"\xC3\xA9", "\xC5\xAB", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xE3\x80\x80",
                                         "\xC2\x85", "\xED\xA0\x80", "\xED\xB0\x80", "\xEF\xBF\xBE", "\xC4\x80"};
    return Pick(kUnits); // the last are unpaired surrogates, U+FFFE and U+0100
}

std::string Generator::Text(int longest)
{
    std::string text;
    for (int n = Int(0, longest); n > 0; --n) {
        const int kind = Int(0, 99);
        text += kind < 60 ? std::string(1, static_cast<char>(Int('a', 'z'))) : kind < 70 ? std::string(" ")
              : kind < 80 ? Foreign() : std::string(1, "=;[]\"'#.,_-0123456789"[Int(0, 20)]);
    }
    return text;
}

std::string Generator::WithNul(std::string text, int percent)
{
    if (Chance(percent))
        text.insert(static_cast<std::size_t>(Int(0, static_cast<int>(text.size()))), Chance(50) ? std::string(1, '\0') : std::string(" \0", 2));
    return text;
}

std::string Generator::SectionName()
{
    static const char* const kNames[] = {"Video", "VIDEO", "video", "Options", "Audio", "Network",
                                         "MultiPlayer", "Intro", "SerialDefaults", "Video", "Language"};
    const int kind = Int(0, 99);
    if (kind < 75)
        return Pick(kNames);
    if (kind < 85)
        return Word() + (Chance(30) ? Foreign() : "");
    if (kind < 90)
        return "";
    static const char* const kOdd[] = {"a]b", "[x", "Video]", "[Video", "Vi deo", " ", "]"};
    return Pick(kOdd);
}

std::string Generator::Header()
{
    std::string after;
    if (Chance(5)) {
        static const char* const kAfter[] = {"junk", "]x", "; note", " ]", "x]y"};
        after = Pick(kAfter);
    }
    return Blanks() + WithNul("[" + Blanks() + SectionName() + Blanks() + "]" + after) + Blanks() + End();
}

std::string Generator::KeyName()
{
    static const char* const kKeys[] = {"ScreenWidth", "ScreenHeight", "screenwidth", "SCREENHEIGHT",
                                        "AllowHiResModes", "StretchMovies", "GameSpeed", "Difficulty",
                                        "Handle", "SoundVolume", "VideoBackBuffer", "NoWindowFrame"};
    const int kind = Int(0, 99);
    return kind < 80 ? Pick(kKeys) : kind < 95 ? Word() + (Chance(20) ? Foreign() : "") : "";
}

std::string Generator::Value(const std::string& key)
{
    const int kind = Int(0, 99);
    // The two keys mostly hold what the program writes, so that re-saves come up.
    const bool width = SameAscii(key, "ScreenWidth"), height = SameAscii(key, "ScreenHeight");
    if ((width || height) && kind < 70)
        return kSizes[Int(0, 9)][height ? 1 : 0];
    if (kind < 30)
        return std::to_string(Int(0, 2000));
    if (kind < 40)
        return Chance(50) ? "yes" : "no";
    if (kind < 50)
        return "";
    if (kind < 58) {
        const char quote = Chance(70) ? '"' : '\'';
        return quote + Text(12) + (Chance(85) ? std::string(1, quote) : "");
    }
    if (kind < 62)
        return Text(Int(200, 3000)); // a long line
    return Text(16);
}

std::string Generator::AnyLine()
{
    const int kind = Int(0, 99);
    std::string line;
    if (kind < 20)
        return Header();
    if (kind < 65) {
        const std::string key = KeyName();
        line = key + Blanks() + "=" + Blanks() + Value(key);
    } else if (kind < 70)
        line = Chance(50) ? "Flag" : "[Broken" + Word();
    else if (kind < 80)
        line = std::string(Chance(70) ? ";" : "#") + Text(20);
    else if (kind < 85)
        line = "=" + Value();
    else
        return Blanks() + End(); // a line of blanks alone
    return Blanks() + WithNul(line) + Blanks() + End();
}

// The first [Video] section, added at the end where there is none, holding both keys: the writes
// then change the file there, above any line added after it. Returns where its header is.
std::size_t Generator::VideoWithBothKeys(Sample& sample)
{
    std::vector<std::string>& lines = sample.lines;
    auto [header, end] = FirstVideo(lines);
    if (header == lines.size()) {
        EndLastLine(lines);
        lines.push_back("[Video]\r\n");
        end = lines.size();
    }
    for (const bool height : {true, false}) {
        const char* key = height ? "ScreenHeight" : "ScreenWidth";
        const auto from = lines.begin() + static_cast<std::ptrdiff_t>(header) + 1, to = lines.begin() + static_cast<std::ptrdiff_t>(end);
        if (std::any_of(from, to, [&](const std::string& line) { return IsOneOfTheTwoKeys(line) && SameAscii(KeyOf(line), key); }))
            continue;
        if (!Ended(lines[header]))
            lines[header] += "\r\n";
        lines.insert(from, std::string(key) + "=" + kSizes[Int(0, 9)][height ? 1 : 0] + "\r\n");
        ++end;
    }
    return header;
}

void Generator::EndWith(Sample& sample, LastLine last)
{
    std::vector<std::string>& lines = sample.lines;
    if (last != LastLine::LaterSectionKey && last != LastLine::LaterVideoKey) {
        // The first [Video] moved to the end, and the headers of any later ones taken away, so
        // that it is still the first.
        const auto [header, end] = FirstVideo(lines);
        const auto from = lines.begin() + static_cast<std::ptrdiff_t>(header), to = lines.begin() + static_cast<std::ptrdiff_t>(end);
        const std::vector<std::string> video(from, to);
        lines.erase(from, to);
        lines.erase(std::remove_if(lines.begin(), lines.end(), [](const std::string& line) { return IsVideo(line); }),
                    lines.end());
        EndLastLine(lines);
        lines.insert(lines.end(), video.begin(), video.end());
    }
    const std::size_t header = VideoWithBothKeys(sample), end = FirstVideo(lines).second;
    EndLastLine(lines);
    static const char* const kWidths[] = {"ScreenWidth", "screenwidth", "SCREENWIDTH"};
    static const char* const kHeights[] = {"ScreenHeight", "screenheight", "SCREENHEIGHT"};
    const bool height = Chance(50);
    const std::string key = height ? Pick(kHeights) : Pick(kWidths);
    const std::string another = key + "=" + kSizes[Int(0, 9)][height ? 1 : 0] + "\r\n";
    // The key's own line in [Video].
    std::size_t own = header + 1;
    while (own < end && !(IsOneOfTheTwoKeys(lines[own]) && SameAscii(KeyOf(lines[own]), key)))
        ++own;
    const std::string ownLine = lines[own];
    switch (last) {
    case LastLine::LaterSectionKey: {
        static const char* const kLater[] = {"[Options]", "[Audio]", "[Network]", "[MultiPlayer]", "[Intro]", "[SerialDefaults]"};
        if (Chance(50)) // [Video] without the key: the later line is the only one of its name
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(own));
        lines.push_back((Chance(70) ? std::string(Pick(kLater)) : "[" + Word() + "]") + "\r\n");
        lines.push_back(another);
        break;
    }
    case LastLine::LaterVideoKey: {
        static const char* const kDisguised[] = {"[Video\f]", "[\fVideo]", "[Video\x1A]", "[ Video \x1A]", "[\x1A\fVIDEO]"};
        lines[header] = std::string(Pick(kDisguised)) + "\r\n";
        lines.push_back(std::string(Chance(50) ? "[Video]" : "[video]") + "\r\n");
        lines.push_back(another);
        sample.resave = Resave::Both; // the first [Video] as it was: only the later line may go
        sample.lastLine = last;
        return;
    }
    case LastLine::VideoDuplicate:
        if (Chance(50)) {
            // The key's own line twice, as an editor leaves it, holding one of the sizes, and the
            // other key none of them: the save then writes this value again and the other anew,
            // so the new line of the one alike the line cut would stand in for it.
            const std::string again = key + "=" + kSizes[Int(0, 9)][height ? 1 : 0] + "\r\n";
            for (std::size_t i = header + 1; i < end; ++i) {
                if (IsOneOfTheTwoKeys(lines[i]) && !SameAscii(KeyOf(lines[i]), key)) {
                    lines[i] = std::string(height ? "ScreenWidth=" : "ScreenHeight=") + (Chance(50) ? "0" : "") + "\r\n";
                    break;
                }
            }
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(own));
            if (Chance(30)) // a line that starts with a NUL: a reader's list of entries ends there
                lines.push_back(std::string(1, '\0') + Word() + "\r\n");
            lines.push_back(again);
            lines.push_back(again);
        } else if (sample.resave == Resave::Neither && own < end && Chance(50)) {
            // The key's own line last but one, then a later line of the key holding the value the
            // save writes (where any size fits, the one picked): the new line, where the old one
            // stood, is alike the line cut.
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(own));
            lines.push_back(ownLine);
            lines.push_back(std::string(height ? "ScreenHeight=" : "ScreenWidth=") + kSizes[sample.pick % 10][height ? 1 : 0] + "\r\n");
        } else {
            lines.push_back(another);
        }
        break;
    case LastLine::VideoKeyLast:
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(own));
        lines.push_back(ownLine);
        break;
    case LastLine::Any:
        break;
    }
    if (sample.resave == Resave::Both)
        sample.resave = Resave::One; // where neither value changes, nothing is written, nothing cut
    sample.lastLine = last;
}

void Generator::BlanksRoundEquals(Sample& sample)
{
    static const char* const kEquals[] = {" = ", " =", "= ", "\t=\t", "\t= ", "  =  ", " \t= "};
    const std::size_t header = VideoWithBothKeys(sample), end = FirstVideo(sample.lines).second;
    bool first = true;
    for (std::size_t i = header + 1; i < end; ++i) {
        std::string& line = sample.lines[i];
        const std::size_t equals = line.find('=');
        if (!IsOneOfTheTwoKeys(line) || equals == std::string::npos || !(first || Chance(70)))
            continue;
        line.replace(equals, 1, Pick(kEquals));
        first = false;
    }
}

void Generator::IndentKeys(Sample& sample)
{
    static const char* const kIndents[] = {" ", "  ", "\t", " \t", "    "};
    const auto [header, end] = FirstVideo(sample.lines);
    bool indented = false;
    for (std::size_t i = header + 1; i < end; ++i) {
        std::string& line = sample.lines[i];
        const bool key = IsOneOfTheTwoKeys(line);
        if (Trimmed(TextOf(line)).empty() || !(key ? !indented || Chance(60) : Chance(30)))
            continue;
        line.insert(0, Pick(kIndents));
        indented = indented || key;
    }
}

// A UTF-8 mark and [Video] right after it: Windows reads the mark as part of the header's line.
void Generator::Utf8MarkBeforeVideo(Sample& sample)
{
    std::vector<std::string>& lines = sample.lines;
    const auto [header, end] = FirstVideo(lines);
    const auto from = lines.begin() + static_cast<std::ptrdiff_t>(header), to = lines.begin() + static_cast<std::ptrdiff_t>(end);
    std::vector<std::string> video(from, to);
    lines.erase(from, to);
    if (video.empty()) {
        const auto& size = kSizes[Int(0, 9)];
        video = {"[Video]\r\n", std::string("ScreenWidth=") + size[0] + "\r\n", std::string("ScreenHeight=") + size[1] + "\r\n"};
    }
    EndLastLine(video);
    lines.insert(lines.begin(), video.begin(), video.end());
    sample.encoding = Encoding::Utf8;
}

void Generator::ForWindows(Sample& sample)
{
    if (sample.missing || sample.kind == Kind::Nuls)
        return;
    if (sample.kind == Kind::FullDisk && sample.seed % 40 == 5) // in turn by seed, beside the duplicates
        EndWith(sample, LastLine::LaterSectionKey);
    if (sample.kind == Kind::FullDisk && sample.seed % 40 == 25)
        EndWith(sample, LastLine::LaterVideoKey);
    if (sample.kind == Kind::FullDisk && sample.seed % 40 == 0) { // no file yet, on a full disk
        sample.missing = true;
        return;
    }
    if (sample.kind == Kind::FullDisk && sample.seed % 20 == 10)
        EndWith(sample, LastLine::VideoKeyLast);
    if (Chance(30))
        BlanksRoundEquals(sample);
    if (Chance(25))
        IndentKeys(sample);
    if (sample.lastLine == LastLine::Any && (sample.encoding == Encoding::Ansi || sample.encoding == Encoding::Utf8) && Chance(8))
        Utf8MarkBeforeVideo(sample);
}

Shape ShapeOf(const Sample& sample)
{
    Shape shape;
    const auto [header, end] = FirstVideo(sample.lines);
    std::vector<std::string> keys, names;
    const auto lower = [](std::string_view text) {
        std::string low(text);
        std::transform(low.begin(), low.end(), low.begin(), rules::AsciiLower<char>);
        return low;
    };
    const auto seen = [](std::vector<std::string>& before, std::string name) {
        const bool again = std::find(before.begin(), before.end(), name) != before.end();
        before.push_back(std::move(name));
        return again;
    };
    for (std::size_t i = 0; i < sample.lines.size(); ++i) {
        const std::string_view text = TextOf(sample.lines[i]);
        if (const auto name = HeaderName(text)) {
            shape.duplicateSections = shape.duplicateSections || (!name->empty() && seen(names, lower(*name)));
            continue;
        }
        if (i <= header || i >= end || Trimmed(text).empty() || Trimmed(text).front() == ';')
            continue;
        const std::size_t equals = text.find('=');
        if (IsOneOfTheTwoKeys(text) && equals != std::string_view::npos &&
            ((equals > 0 && Blank(text[equals - 1])) || (equals + 1 < text.size() && Blank(text[equals + 1]))))
            shape.blanksRoundEquals = true;
        shape.indentedKeys = shape.indentedKeys || Blank(text.front());
        shape.duplicateKeys = shape.duplicateKeys || (!KeyOf(text).empty() && seen(keys, lower(KeyOf(text))));
    }
    return shape;
}

std::size_t LastLineStart(std::string_view bytes, bool bigEndianRead, bool endAlone)
{
    const bool little = bytes.starts_with(rules::kUtf16LeMark), big = bigEndianRead && bytes.starts_with(rules::kUtf16BeMark);
    const std::size_t unit = little || big ? 2 : 1, first = unit == 2 ? 2 : 0;
    const auto endsLine = [&](std::size_t at) {
        if (unit == 1)
            return bytes[at] == '\r' || bytes[at] == '\n';
        const char low = bytes[at + (big ? 1 : 0)], high = bytes[at + (big ? 0 : 1)];
        return high == '\0' && (low == '\r' || low == '\n');
    };
    std::size_t at = first + (std::max(bytes.size(), first) - first) / unit * unit;
    while (at > first && endsLine(at - unit))
        at -= unit;
    while (!endAlone && at > first && !endsLine(at - unit))
        at -= unit;
    return at;
}

Sample Smallest(Sample sample, const std::function<bool(const Sample&)>& failsAlike, std::chrono::seconds budget,
                bool& outOfTime)
{
    const auto deadline = std::chrono::steady_clock::now() + budget;
    outOfTime = false;
    for (std::size_t run = std::max<std::size_t>(sample.lines.size() / 2, 1); run >= 1; run /= 2) {
        for (std::size_t at = 0; at < sample.lines.size();) {
            if (std::chrono::steady_clock::now() >= deadline) {
                outOfTime = true;
                return sample;
            }
            Sample without = sample;
            const auto from = without.lines.begin() + static_cast<std::ptrdiff_t>(at);
            without.lines.erase(from, from + static_cast<std::ptrdiff_t>(std::min(run, sample.lines.size() - at)));
            if (failsAlike(without))
                sample = without;
            else
                at += run;
        }
        if (run == 1)
            break;
    }
    return sample;
}

std::string Shown(std::string_view bytes, std::size_t most)
{
    if (bytes.size() > most) // the head and the tail, where a cut shows
        return Shown(bytes.substr(0, most / 2), most) + "\n    ... (" + std::to_string(bytes.size()) + " bytes) ...\n    " +
               Shown(bytes.substr(bytes.size() - most / 2), most);
    std::string shown;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n\n    ";
        else if (c == '\\')
            shown += "\\\\";
        else if (u >= 0x20 && u < 0x7F)
            shown += c;
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            shown += hex;
        }
    }
    return shown;
}

std::string ShownLines(const std::vector<std::u16string>& lines)
{
    std::string shown;
    for (std::size_t i = 0; i < lines.size() && i < 5; ++i)
        shown += " \"" + Shown(rules::Utf8(lines[i]), 120) + "\"";
    return shown;
}

unsigned NumberFromEnvironment(const char* name, unsigned fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (*end != '\0' || !std::isdigit(static_cast<unsigned char>(*text)) || value > 0xFFFFFFFFul)
        throw std::invalid_argument(std::string(name) + " is not a number: \"" + text + "\"");
    return static_cast<unsigned>(value);
}

} // namespace proof
