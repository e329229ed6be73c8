/*
 * Turns a seed into a sample settings file: its lines, its encoding, and how the size to be
 * written relates to the one it holds. Next picks the kind by seed and draws the file. Player and
 * Generated call Encode first, since Foreign chooses characters by encoding_, and Generated then
 * sets fixedEnd_, which End reads. ForWindows alters a finished sample with shapes, blanks or odd
 * headers. Lines stay unencoded until Bytes joins them. HoldsOf and LastLineStart look the other
 * way, at what a sample holds and where its last line begins.
 */
#include "FileGenerator.h"

#include "FileLines.h"
#include "FileShapes.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace proof {

using namespace lines;

namespace {

// The first [Video] header, and where its section ends.
std::pair<std::size_t, std::size_t> FirstVideo(const std::vector<std::string>& lines)
{
    // Both results are indexes, the second one past the section. [Intro], Played=yes, [Video],
    // ScreenWidth=800, [Audio] gives {2, 4}. With no [Video] both are the number of lines, so
    // callers test the first against lines.size(), and a loop over the section runs no times.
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

// The first [Video] moved to the end, and the headers of any later ones taken away, so that it is
// still the first.
void MoveFirstVideoLast(std::vector<std::string>& lines)
{
    const auto [header, end] = FirstVideo(lines);
    const auto from = lines.begin() + static_cast<std::ptrdiff_t>(header), to = lines.begin() + static_cast<std::ptrdiff_t>(end);
    // Copied before the erase, which leaves `from` and `to` invalid.
    const std::vector<std::string> video(from, to);
    lines.erase(from, to);
    // Only the headers go: the keys below them stay and fall to whatever section now stands above.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const std::string& line) { return IsVideo(line); }),
                lines.end());
    EndLastLine(lines);
    lines.insert(lines.end(), video.begin(), video.end());
}

} // namespace

// The three fixed remainders are tested before the last digit, which would otherwise make 13 and
// 31 player's files and 7 a generated one. Each hundred seeds thus holds one Big, one Missing, one
// Nuls, 20 FullDisk (last digit 0 or 5), 28 Player and 49 Generated.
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
    // The stray byte goes after the last whole unit, so the mark's 2 bytes, 2 for each unit and
    // this one make an odd length. The one-byte encodings have returned above and ignore oddByte.
    const bool little = encoding == Encoding::Utf16Le;
    const std::string_view mark = little ? rules::kUtf16LeMark : rules::kUtf16BeMark;
    return std::string(mark) + rules::Utf16Bytes(rules::Utf16(text), little) + oddByte;
}

// Looks at the lines before they are encoded: the zero bytes that UTF-16 gives each ASCII
// character do not count.
bool Sample::HasNul() const
{
    return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find('\0') != l.npos; });
}

// Picks the size to write by how it should meet the held one: Both wants width and height equal to
// it, One exactly one of them, and Neither takes the whole table, so it may still hit the held
// size by chance.
std::pair<std::string, std::string> SizeFor(const Sample& sample, const std::string& heldWidth,
                                            const std::string& heldHeight)
{
    const auto& sizes = resolution::kChoices;
    std::vector<std::size_t> fits;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const bool width = heldWidth == sizes[i].width, height = heldHeight == sizes[i].height;
        if (sample.resave == Resave::Both ? width && height : sample.resave == Resave::One ? width != height : true)
            fits.push_back(i);
    }
    // A held size outside the table can leave nothing that fits; the whole table then serves,
    // which also keeps the remainder below from dividing by zero.
    if (fits.empty())
        for (std::size_t i = 0; i < sizes.size(); ++i)
            fits.push_back(i);
    const std::size_t size = fits[sample.pick % fits.size()];
    return {SizeText(size, false), SizeText(size, true)};
}

Sample Generator::Next(unsigned seed)
{
    Sample sample;
    sample.seed = seed;
    sample.kind = KindOf(seed);
    // Of a hundred draws 30 give Both, 25 One and 45 Neither. `pick` is drawn here as a bare
    // number because the held size, and so the list it chooses from, is known only when SizeFor is
    // called.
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
        // Counted before encoding, so a sample in UTF-16 comes out about twice as long.
        Bulk(sample, 1100000);
        return sample;
    case Kind::FullDisk:
        FullDisk(sample);
        return sample;
    case Kind::Generated:
        break;
    }
    // A UTF-16 file of odd length in every hundred: 58 is a seed of generated files (53 was a
    // player's, which never came here).
    oddInTurn_ = seed % 100 == 58;
    Generated(sample);
    return sample;
}

// In turn by seed, a shape of the table made for the cut, under every platform.
void Generator::FullDisk(Sample& sample)
{
    // There may be no shape for this seed. A shape marked `player` needs the player's file under
    // it; otherwise 60 in 100 are that file and the rest generated.
    const FileShape* shape = ShapeFor(sample.seed, true);
    if (Chance(60) || (shape && shape->player))
        Player(sample);
    else
        Generated(sample);
    sample.cut = static_cast<std::size_t>(Int(1, 1 << 20)); // scaled to the room there is
    sample.oddByte.clear(); // what the writer reads beyond the file would decide the cut
    // Last, because the shape is written into lines that must already be there.
    if (shape)
        MakeShape(sample, *shape);
}

void Generator::Encode(Sample& sample)
{
    // 90 falls in the range of Utf16Le (82 to 93), so the file whose turn it is gets an encoding
    // that can have an odd length, and the test below then gives it its stray byte without a draw.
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
    // Half the files end their lines in CR LF, 20 in 100 in LF and 15 in CR. In the other 15 it
    // stays empty, which tells End to draw anew for each line, so that one file mixes them.
    fixedEnd_ = ends < 50 ? "\r\n" : ends < 70 ? "\n" : ends < 85 ? "\r" : "";
    if (Chance(4)) { // many sections
        for (int s = Int(50, 300); s > 0; --s) {
            sample.lines.push_back(Header());
            for (int k = Int(0, 4); k > 0; --k)
                sample.lines.push_back(AnyLine());
        }
    } else {
        // Zero lines is a valid draw: the file then exists but is empty.
        for (int n = Int(0, 30); n > 0; --n)
            sample.lines.push_back(AnyLine());
    }
    if (!sample.lines.empty() && Chance(30)) { // a last line without its end
        std::string& last = sample.lines.back();
        // Takes away the whole run of trailing CR and LF. On a line of nothing else the search
        // gives npos, and npos + 1 wraps to 0, so the line is left as an empty string.
        last.erase(last.find_last_not_of("\r\n") + 1);
    }
}

// The file the game leaves, as most players have it, with the small edits that players,
// editors and community patches make.
void Generator::Player(Sample& sample)
{
    Encode(sample);
    if (encoding_ != Encoding::Ansi && Chance(50)) { // mostly as the game writes it
        // Both must change together: encoding_ decides what Foreign puts in the edits below,
        // sample.encoding how Bytes writes them. With 30 in 100 drawn as something else and half
        // of those turned back, about 85 in 100 end as Ansi.
        encoding_ = sample.encoding = Encoding::Ansi;
        sample.oddByte.clear();
    }
    const resolution::Choice& size = resolution::kChoices[AnySize()];
    std::vector<std::string> lines = {
        "[Intro]", "Played=yes",
        "[Options]", "GameSpeed=" + std::to_string(Int(0, 6)), "Difficulty=" + std::to_string(Int(0, 2)),
        "ScrollRate=3", "ScrollMethod=0", "DetailLevel=2", "SidebarCameoText=yes", "ToolTips=yes",
        "[Video]", "AllowHiResModes=yes", "VideoBackBuffer=no", "ScreenWidth=" + std::string(size.width),
        "ScreenHeight=" + std::string(size.height), "StretchMovies=yes",
        "[MultiPlayer]", "Handle=Commander", "Color=1", "Side=0",
        "[Audio]", "SoundVolume=0.700000", "VoiceVolume=0.700000", "ScoreVolume=0.300000", "IsScoreRepeat=no",
        "[Network]", "Socket=0", "Port=1234",
        "[SerialDefaults]", "ModemName=NULL", "Port=NULL", "InitString=ATZ", "DialMethod=0",
    };
    // Edited before the line ends are added, so that blanks added to a line land before its end
    // and inserted lines get the same end as the rest.
    EditAsPlayersDo(lines);
    const int ends = Int(0, 99);
    const std::string end = ends < 70 ? "\r\n" : ends < 90 ? "\n" : "\r";
    for (const std::string& line : lines)
        sample.lines.push_back(line + end);
    if (Chance(10))
        sample.lines.push_back("\x1A"); // the DOS end-of-file mark some editors leave
}

// The small edits that players, editors and community patches make.
void Generator::EditAsPlayersDo(std::vector<std::string>& lines)
{
    // The list must not be empty, or there is no line to pick. Player starts with 33 lines and at
    // most four edits each take one away, so it cannot run out.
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
            // Only the first `=` is widened, Played=yes becoming Played = yes; a header or other
            // line without one stays as it is.
            if (const std::size_t equals = lines[at].find('='); equals != std::string::npos)
                lines[at].replace(equals, 1, " = ");
            break;
        case 5:
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[at]); // a line twice
            // vector::insert must work when the value is an element of the same vector, so no copy
            // is needed first.
            break;
        case 6:
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), KeyName() + "=" + Value());
            break;
        case 7:
            for (char& c : lines[at])
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            break;
        case 8:
            // A [Video] added here is a second one, unless an earlier edit took the first away.
            lines.push_back(Chance(50) ? "NoWindowFrame=yes" : "[Video]");
            break;
        default:
            lines[at] = WithNul(lines[at], 30);
            break;
        }
    }
}

// Sections of long values after the file, until it holds `bytes`.
void Generator::Bulk(Sample& sample, std::size_t bytes)
{
    std::size_t have = 0;
    for (const std::string& line : sample.lines)
        have += line.size();
    // The size is tested only between sections, so the result passes `bytes` by less than one
    // section: four lines of at most 1507 bytes and a header.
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

// One call may end more than one line: the CR LF CR LF among the mixed ends leaves an empty line
// inside the same entry of `lines`. An entry is therefore not always a single line of the file.
std::string Generator::End()
{
    if (!fixedEnd_.empty())
        return fixedEnd_;
    static const char* const kEnds[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n", "\r\n\r\n"};
    return Pick(kEnds);
}

// An index into the table, not a size, so that a caller can take width and height from the same
// row.
std::size_t Generator::AnySize()
{
    return static_cast<std::size_t>(Int(0, static_cast<int>(resolution::kChoices.size()) - 1));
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
    // Spelt in UTF-8 form like the rest of the lines, since Bytes turns the joined text into
    // UTF-16 as a whole.
    static const char* const kUnits[] = {"\xC3\xA9", "\xC5\xAB", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xE3\x80\x80",
                                         "\xC2\x85", "\xED\xA0\x80", "\xED\xB0\x80", "\xEF\xBF\xBE", "\xC4\x80"};
    return Pick(kUnits); // the last are unpaired surrogates, U+FFFE and U+0100
}

std::string Generator::Text(int longest)
{
    std::string text;
    // `longest` counts draws, not bytes: one from Foreign may add up to four.
    for (int n = Int(0, longest); n > 0; --n) {
        const int kind = Int(0, 99);
        text += kind < 60 ? std::string(1, static_cast<char>(Int('a', 'z'))) : kind < 70 ? std::string(" ")
              : kind < 80 ? Foreign() : std::string(1, "=;[]\"'#.,_-0123456789"[Int(0, 20)]);
    }
    return text;
}

std::string Generator::WithNul(std::string text, int percent)
{
    // The place may be one past the last character, so an empty text can take a NUL too. The
    // length 2 is needed because a string built from the literal alone would stop at its NUL and
    // hold just the blank.
    if (Chance(percent))
        text.insert(static_cast<std::size_t>(Int(0, static_cast<int>(text.size()))), Chance(50) ? std::string(1, '\0') : std::string(" \0", 2));
    return text;
}

std::string Generator::SectionName()
{
    // Video in some spelling is four of the eleven names, so that files with that section, or with
    // several of it, come up often.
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
    // Text after the closing bracket, as in [Video]junk.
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
    // For these two keys the other 30 in 100 pass every branch below, which all ask for a kind
    // under 62, and end at the short text, which may be empty.
    if ((width || height) && kind < 70)
        return SizeText(AnySize(), height);
    if (kind < 30)
        return std::to_string(Int(0, 2000));
    if (kind < 40)
        return Chance(50) ? "yes" : "no";
    if (kind < 50)
        return "";
    if (kind < 58) {
        const char quote = Chance(70) ? '"' : '\'';
        // In 15 of 100 the closing quote is left out.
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
    // Returned as it is, since Header adds its own blanks and line end.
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
    // Where there is none, `header` is the old number of lines, which is just the index the new
    // header takes when it is added.
    auto [header, end] = FirstVideo(lines);
    if (header == lines.size()) {
        EndLastLine(lines);
        lines.push_back("[Video]\r\n");
        end = lines.size();
    }
    // Each missing key goes right below the header, so height first leaves width above it: with
    // the header at 4, the height goes in at 5 and the width then pushes it to 6. The iterators
    // are taken anew in each round because an insert makes them invalid.
    for (const bool height : {true, false}) {
        const char* key = height ? "ScreenHeight" : "ScreenWidth";
        const auto from = lines.begin() + static_cast<std::ptrdiff_t>(header) + 1, to = lines.begin() + static_cast<std::ptrdiff_t>(end);
        if (std::any_of(from, to, [&](const std::string& line) { return IsOneOfTheTwoKeys(line) && SameAscii(KeyOf(line), key); }))
            continue;
        // A header that was the last line may have no end, and the key would join it.
        if (!Ended(lines[header]))
            lines[header] += "\r\n";
        lines.insert(from, std::string(key) + "=" + SizeText(AnySize(), height) + "\r\n");
        ++end;
    }
    return header;
}

// Draws one of the two keys and a new line for it, and finds the line that already holds that key
// in the first [Video]. `another` may by chance carry the same size as `ownLine`.
Generator::KeyLine Generator::DrawKeyLine(Sample& sample, bool videoLast)
{
    std::vector<std::string>& lines = sample.lines;
    if (videoLast)
        MoveFirstVideoLast(lines);
    KeyLine k;
    k.header = VideoWithBothKeys(sample);
    // Asked for again, since keys or a whole section may just have been added.
    k.end = FirstVideo(lines).second;
    EndLastLine(lines);
    static const char* const kWidths[] = {"ScreenWidth", "screenwidth", "SCREENWIDTH"};
    static const char* const kHeights[] = {"ScreenHeight", "screenheight", "SCREENHEIGHT"};
    k.height = Chance(50);
    k.key = k.height ? Pick(kHeights) : Pick(kWidths);
    k.another = k.key + "=" + SizeText(AnySize(), k.height) + "\r\n";
    k.own = k.header + 1;
    // VideoWithBothKeys has made sure that the section holds this key, so the search stops before
    // k.end, and lines[k.own] is there to read.
    while (k.own < k.end && !(IsOneOfTheTwoKeys(lines[k.own]) && SameAscii(KeyOf(lines[k.own]), k.key)))
        ++k.own;
    k.ownLine = lines[k.own];
    return k;
}

void Generator::MakeShape(Sample& sample, const FileShape& shape)
{
    shape.write(*this, sample);
    // Kept as a pointer, so the shape must outlive the sample. ForWindows reads it to leave shaped
    // files out of its last two changes.
    sample.shape = &shape;
}

void Generator::BlanksRoundEquals(Sample& sample)
{
    static const char* const kEquals[] = {" = ", " =", "= ", "\t=\t", "\t= ", "  =  ", " \t= "};
    const std::size_t header = VideoWithBothKeys(sample), end = FirstVideo(sample.lines).second;
    bool first = true;
    for (std::size_t i = header + 1; i < end; ++i) {
        std::string& line = sample.lines[i];
        const std::size_t equals = line.find('=');
        // The first key line with an `=` is changed without a draw, so at least one always is;
        // later ones are in 70 of 100.
        if (!IsOneOfTheTwoKeys(line) || equals == std::string::npos || !(first || Chance(70)))
            continue;
        line.replace(equals, 1, Pick(kEquals));
        first = false;
    }
}

void Generator::IndentKeys(Sample& sample)
{
    static const char* const kIndents[] = {" ", "  ", "\t", " \t", "    "};
    // Without a [Video] both are the number of lines, and the loop does nothing.
    const auto [header, end] = FirstVideo(sample.lines);
    bool indented = false;
    for (std::size_t i = header + 1; i < end; ++i) {
        std::string& line = sample.lines[i];
        const bool key = IsOneOfTheTwoKeys(line);
        // Blank lines are passed over. The first of the two keys is always indented, later ones in
        // 60 of 100, and other lines in 30.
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
    // Copied out and erased before it is put in front. With no [Video] the copy is empty, and a
    // new section with both keys from one row of the table takes its place.
    std::vector<std::string> video(from, to);
    lines.erase(from, to);
    if (video.empty()) {
        const std::size_t size = AnySize();
        video = {"[Video]\r\n", "ScreenWidth=" + SizeText(size, false) + "\r\n", "ScreenHeight=" + SizeText(size, true) + "\r\n"};
    }
    // The section may have been the last in the file without a line end, and the old first line
    // would join it.
    EndLastLine(video);
    lines.insert(lines.begin(), video.begin(), video.end());
    sample.encoding = Encoding::Utf8;
}

void Generator::ForWindows(Sample& sample)
{
    if (sample.missing || sample.kind == Kind::Nuls)
        return;
    // Before the other changes, since the last two depend on sample.shape. Where a shape is found
    // it is written over any that FullDisk made, and replaces it in sample.shape.
    if (const FileShape* shape = ShapeFor(sample.seed, false); shape && sample.kind == Kind::FullDisk)
        MakeShape(sample, *shape);
    // Asked again because a shape is free to turn the sample into a missing file.
    if (sample.missing)
        return;
    if (Chance(30))
        BlanksRoundEquals(sample);
    if (Chance(25))
        IndentKeys(sample);
    // For the one-byte encodings the lines are the file's bytes as they stand, so the change of
    // encoding adds only the mark.
    if (!sample.shape && (sample.encoding == Encoding::Ansi || sample.encoding == Encoding::Utf8) && Chance(8))
        Utf8MarkBeforeVideo(sample);
    // The two letters are written as UTF-8 bytes, which Ansi would keep as separate characters. A
    // sample that was Ansi until the step above counts as UTF-8 here.
    if (!sample.shape && sample.encoding != Encoding::Ansi && Chance(10))
        CapitalsBeyondAscii(sample);
}

// `\u0131` (dotless i) and `\u017F` (long s), whose capitals are `I` and `S`: a [V\u0131deo] that is
// the first [Video] where letters fold by their capitals, and no [Video] where only ASCII ones
// fold, holding a key that is `ScreenWidth` or `ScreenHeight` only the first way. Either the first
// [Video] renamed so, or such a section put before it.
void Generator::CapitalsBeyondAscii(Sample& sample)
{
    // The literals are split because a hex escape takes in every hex digit after it: the d and e
    // of "deo" would become part of the number. The c of "creenWidth" below is kept apart for the
    // same reason.
    static const char* const kHeaders[] = {"[V\xC4\xB1" "deo]\r\n", "[V\xC4\xB1" "DEO]\r\n", "[v\xC4\xB1" "deo]\r\n"};
    std::vector<std::string>& lines = sample.lines;
    const auto [header, end] = FirstVideo(lines);
    const std::string key = Chance(50) ? "\xC5\xBF" "creenWidth=" + SizeText(AnySize(), false) + "\r\n"
                                       : "\xC5\xBF" "creenHeight=" + SizeText(AnySize(), true) + "\r\n";
    EndLastLine(lines);
    // Renamed, the section keeps its own lines and gets the new key as its last. Otherwise the new
    // section goes in at `header`, which is the end of the file where there is no [Video].
    if (header < lines.size() && Chance(50)) {
        lines[header] = Pick(kHeaders);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), key);
    } else {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(header), {Pick(kHeaders), key});
    }
}

Holds HoldsOf(const Sample& sample)
{
    Holds holds;
    const auto [header, end] = FirstVideo(sample.lines);
    std::vector<std::string> keys, names;
    const auto lower = [](std::string_view text) {
        std::string low(text);
        std::transform(low.begin(), low.end(), low.begin(), rules::AsciiLower<char>);
        return low;
    };
    // Tells whether the name came before, and records it either way. Names are lowered first, so
    // [Video] and [VIDEO] count as the same section twice.
    const auto seen = [](std::vector<std::string>& before, std::string name) {
        const bool again = std::find(before.begin(), before.end(), name) != before.end();
        before.push_back(std::move(name));
        return again;
    };
    const auto beyondAscii = [](std::string_view name) {
        return name.find("\xC4\xB1") != std::string_view::npos || name.find("\xC5\xBF") != std::string_view::npos;
    };
    for (std::size_t i = 0; i < sample.lines.size(); ++i) {
        const std::string_view text = TextOf(sample.lines[i]);
        if (const auto name = HeaderName(text)) {
            holds.duplicateSections = holds.duplicateSections || (!name->empty() && seen(names, lower(*name)));
            holds.secondVideo = holds.secondVideo || (i > header && lower(*name) == "video");
            holds.capitalsBeyondAscii = holds.capitalsBeyondAscii || beyondAscii(*name);
            continue;
        }
        holds.capitalsBeyondAscii = holds.capitalsBeyondAscii || beyondAscii(KeyOf(text));
        // The checks below are for the first [Video] alone. Where there is none, `header` is past
        // every line, and only section names and the letters beyond ASCII are looked at.
        if (i <= header || i >= end)
            continue;
        const std::size_t equals = text.find('=');
        // A blank line, or one with neither an `=` nor a leading `;`: Flag and # note are loose, ;
        // note is not.
        if (Trimmed(text).empty() || (equals == std::string_view::npos && Trimmed(text).front() != ';'))
            holds.looseLinesInVideo = true;
        if (Trimmed(text).empty() || Trimmed(text).front() == ';')
            continue;
        if (equals != std::string_view::npos) {
            const std::string_view value = Trimmed(text.substr(equals + 1));
            // Two characters at least, so that a lone quote is not taken for both the opening and
            // the closing one.
            holds.quotedInVideo = holds.quotedInVideo || (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                                                          value.back() == value.front());
        }
        if (IsOneOfTheTwoKeys(text) && equals != std::string_view::npos &&
            ((equals > 0 && Blank(text[equals - 1])) || (equals + 1 < text.size() && Blank(text[equals + 1]))))
            holds.blanksRoundEquals = true;
        // The text is not empty here, blank lines having been left above, so front() is valid.
        holds.indentedKeys = holds.indentedKeys || Blank(text.front());
        holds.duplicateKeys = holds.duplicateKeys || (!KeyOf(text).empty() && seen(keys, lower(KeyOf(text))));
    }
    return holds;
}

// Where the last line with text starts or, with `endAlone`, where the line ends after it start.
// "a\r\nbc\r\n" gives 3, and 5 with `endAlone`. Bytes that are empty or hold nothing but line ends
// give the start of the text, after a UTF-16 mark.
std::size_t LastLineStart(std::string_view bytes, bool bigEndianRead, bool endAlone)
{
    // Without `bigEndianRead` a big-endian file is taken byte by byte from 0, its mark included.
    const bool little = bytes.starts_with(rules::kUtf16LeMark), big = bigEndianRead && bytes.starts_with(rules::kUtf16BeMark);
    const std::size_t unit = little || big ? 2 : 1, first = unit == 2 ? 2 : 0;
    const auto endsLine = [&](std::size_t at) {
        if (unit == 1)
            return bytes[at] == '\r' || bytes[at] == '\n';
        const char low = bytes[at + (big ? 1 : 0)], high = bytes[at + (big ? 0 : 1)];
        // Both halves count: 0D 00 in little-endian order is a CR, while 0D 01 is another
        // character.
        return high == '\0' && (low == '\r' || low == '\n');
    };
    // Rounded down to whole units, so a stray last byte is left out: 9 bytes with a mark start the
    // search at 8.
    std::size_t at = first + (std::max(bytes.size(), first) - first) / unit * unit;
    while (at > first && endsLine(at - unit))
        at -= unit;
    while (!endAlone && at > first && !endsLine(at - unit))
        at -= unit;
    return at;
}

} // namespace proof
