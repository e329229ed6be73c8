// The save against the platform itself, on generated files. The program saves one copy of each
// file; the platform's own writer sets the two keys in another, width then height, as the program
// asks it to. The program must leave exactly what the platform's writer left, or refuse with every
// byte kept where that writer lost something: an entry the platform's reader read before, a line
// of the file, or, on a full disk, anything at all. Only the platform's writer and reader and the
// small line rule below decide; none of the program's reading rules does.
//
// Both sides drop the platform's cached copy of the file after each write, as the program does:
// the second write then always reads the file the first one wrote. Without that, whether it does
// depends on the time between the writes (Wine trusts its copy of a file at least 2.1 s old), and
// so does the result in a file with a NUL, whose names and values a rewrite cuts short.
//
//   TOLVIMAR_PROFILE_FILES  how many files (default: TOLVIMAR_PROFILE_FILES_DEFAULT)
//   TOLVIMAR_PROFILE_SEED   the first file's seed (default: TOLVIMAR_COMMIT_SEED, which the
//                           build derives from the commit, else 1)
//   TOLVIMAR_PROFILE_SHARD  "i/n": this process takes the i-th (from 0) of n runs of the seeds
//   TOLVIMAR_PROFILE_FIRST_FAULT  set: stop at the first fault, without shrinking it
// Each failure names its own seed; the seeds of kSeedsThatOnceFailed run every time.
#include "Files.h"
#include "IniFiles.h"
#include "ProfileSeeds.h"
#include "SettingsWriter.h"
#include "SysUtils.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifndef TOLVIMAR_PROFILE_FILES_DEFAULT
#define TOLVIMAR_PROFILE_FILES_DEFAULT 2000
#endif

namespace {

enum class Encoding { Ansi, Utf8, Utf16Le, Utf16Be };

// What a file is made from: the kinds are taken in turn by seed, so that any run of a hundred
// seeds holds each of them (and a UTF-16 file of odd length, below).
enum class Kind { Generated, Player, FullDisk, Big, Missing, Nuls };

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

// Which of the file's own values the save writes again.
enum class Resave { Neither, One, Both };

// The UTF-16 code units of a WTF-8 text: the test's own decoder, for the generated UTF-16 files.
std::u16string Units(std::string_view text)
{
    std::u16string units;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int follow = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t c = follow == 0 ? b : b & (0x3F >> follow);
        for (int k = 1; k <= follow; ++k)
            c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += follow + 1;
        if (c >= 0x10000)
            units += {char16_t(0xD800 + ((c - 0x10000) >> 10)), char16_t(0xDC00 + ((c - 0x10000) & 0x3FF))};
        else
            units += char16_t(c);
    }
    return units;
}

// A generated file. A line's text is bytes in an ANSI or UTF-8 file (where it may hold what is
// not UTF-8) and WTF-8 in a UTF-16 one.
struct Sample {
    unsigned seed = 0;
    Kind kind = Kind::Generated;
    Encoding encoding = Encoding::Ansi;
    std::vector<std::string> lines; // each with its line end, if it has one
    bool missing = false;
    std::string oddByte;            // a UTF-16 file's last byte, that makes its length odd
    Resave resave = Resave::Neither;
    unsigned pick = 0;              // which resolution, among those that fit
    std::size_t cut = 0;            // on a full disk: how many of the rewrite's last bytes find no room

    std::string Bytes() const
    {
        std::string text;
        for (const std::string& line : lines)
            text += line;
        switch (encoding) {
        case Encoding::Ansi:
            return text;
        case Encoding::Utf8:
            return "\xEF\xBB\xBF" + text;
        case Encoding::Utf16Le:
        case Encoding::Utf16Be:
            break;
        }
        std::string bytes = encoding == Encoding::Utf16Le ? "\xFF\xFE" : "\xFE\xFF";
        for (const char16_t unit : Units(text)) {
            const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
            bytes += encoding == Encoding::Utf16Le ? std::string{low, high} : std::string{high, low};
        }
        return bytes + oddByte;
    }

    bool HasNul() const
    {
        return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find('\0') != l.npos; });
    }
};

const char* const kSizes[][2] = {{"640", "400"},   {"640", "480"},   {"800", "600"},   {"960", "720"},
                                 {"1024", "768"},  {"1152", "864"},  {"1280", "960"},  {"1280", "1024"},
                                 {"1600", "1024"}, {"1600", "1200"}};

// Files of the shapes that players' files, the game, editors and other tools make.
class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    Sample Next(unsigned seed)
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
        case Kind::FullDisk:
            if (Chance(60))
                Player(sample);
            else
                Generated(sample);
            sample.cut = static_cast<std::size_t>(Int(1, 1 << 20)); // scaled to the room there is
            sample.oddByte.clear(); // what the writer reads beyond the file would decide the cut
            return sample;
        case Kind::Generated:
            break;
        }
        oddInTurn_ = seed % 100 == 53; // a UTF-16 file of odd length in every hundred
        Generated(sample);
        return sample;
    }

private:
    bool Chance(int percent) { return Int(0, 99) < percent; }
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    template <std::size_t N>
    const char* Pick(const char* const (&from)[N]) { return from[Int(0, N - 1)]; }

    void Encode(Sample& sample)
    {
        const int encoding = oddInTurn_ ? 90 : Int(0, 99);
        sample.encoding = encoding < 70 ? Encoding::Ansi : encoding < 82 ? Encoding::Utf8
                                                       : encoding < 94 ? Encoding::Utf16Le
                                                                       : Encoding::Utf16Be;
        encoding_ = sample.encoding;
        if ((encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be) && (oddInTurn_ || Chance(20)))
            sample.oddByte = std::string(1, Chance(50) ? '\n' : static_cast<char>(Int(0, 255)));
    }

    void Generated(Sample& sample)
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
    void Player(Sample& sample)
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
    void Bulk(Sample& sample, std::size_t bytes)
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

    std::string Blanks()
    {
        std::string blanks;
        for (int n = Chance(60) ? 0 : Int(1, 3); n > 0; --n)
            blanks += " \t\v\f\x1A"[Int(0, 4)];
        return blanks;
    }

    std::string End()
    {
        if (!fixedEnd_.empty())
            return fixedEnd_;
        static const char* const kEnds[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n", "\r\n\r\n"};
        return Pick(kEnds);
    }

    std::string Word()
    {
        std::string word;
        for (int n = Int(1, 8); n > 0; --n)
            word += static_cast<char>(Chance(20) ? 'A' + Int(0, 25) : 'a' + Int(0, 25));
        return word;
    }

    // A character beyond ASCII, as the file's encoding holds one; in UTF-8 sometimes what is not.
    std::string Foreign()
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

    std::string Text(int longest)
    {
        std::string text;
        for (int n = Int(0, longest); n > 0; --n) {
            const int kind = Int(0, 99);
            text += kind < 60 ? std::string(1, static_cast<char>(Int('a', 'z'))) : kind < 70 ? std::string(" ")
                  : kind < 80 ? Foreign() : std::string(1, "=;[]\"'#.,_-0123456789"[Int(0, 20)]);
        }
        return text;
    }

    std::string WithNul(std::string text, int percent = 1)
    {
        if (Chance(percent))
            text.insert(static_cast<std::size_t>(Int(0, static_cast<int>(text.size()))), Chance(50) ? std::string(1, '\0') : std::string(" \0", 2));
        return text;
    }

    std::string SectionName()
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

    std::string Header()
    {
        std::string after;
        if (Chance(5)) {
            static const char* const kAfter[] = {"junk", "]x", "; note", " ]", "x]y"};
            after = Pick(kAfter);
        }
        return Blanks() + WithNul("[" + Blanks() + SectionName() + Blanks() + "]" + after) + Blanks() + End();
    }

    std::string KeyName()
    {
        static const char* const kKeys[] = {"ScreenWidth", "ScreenHeight", "screenwidth", "SCREENHEIGHT",
                                            "AllowHiResModes", "StretchMovies", "GameSpeed", "Difficulty",
                                            "Handle", "SoundVolume", "VideoBackBuffer", "NoWindowFrame"};
        const int kind = Int(0, 99);
        return kind < 80 ? Pick(kKeys) : kind < 95 ? Word() + (Chance(20) ? Foreign() : "") : "";
    }

    std::string Value(const std::string& key = "")
    {
        const int kind = Int(0, 99);
        // The two keys mostly hold what the program writes, so that re-saves come up.
        const bool width = _stricmp(key.c_str(), "ScreenWidth") == 0, height = _stricmp(key.c_str(), "ScreenHeight") == 0;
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

    std::string AnyLine()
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

    std::mt19937 random_;
    bool oddInTurn_ = false;
    Encoding encoding_ = Encoding::Ansi;
    std::string fixedEnd_;
};

std::wstring W(const std::string& text) { return Wide(text); }

std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(SystemFileSystem(), path, bytes), ReadResult::Read) << path;
    return bytes;
}

// The file's bytes, or nothing where there is no file.
std::optional<std::string> BytesIfAny(const std::string& path)
{
    std::string bytes;
    return ReadWholeFile(SystemFileSystem(), path, bytes) == ReadResult::Read ? std::optional(bytes) : std::nullopt;
}

// What the platform's profile functions answer in a buffer large enough.
template <class Call>
std::wstring Answer(Call call)
{
    for (DWORD size = 4096;; size *= 4) {
        std::wstring buffer(size, L'\0');
        const DWORD length = call(buffer.data(), size);
        if (length + 2 < size)
            return buffer.substr(0, length + 1);
    }
}

std::vector<std::wstring> List(std::wstring_view list)
{
    std::vector<std::wstring> strings;
    while (!list.empty() && list.front() != L'\0') {
        const std::size_t end = list.find(L'\0');
        strings.emplace_back(list.substr(0, end));
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return strings;
}

bool SameName(std::wstring_view a, std::wstring_view b)
{
    const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](wchar_t x, wchar_t y) { return lower(x) == lower(y); });
}

// An entry or line with the blanks round its key and its value taken away: a blank that stood
// before a NUL reaches the reader, and the next rewrite, which cuts at the NUL, leaves it for the
// read after to trim. That is no loss.
std::wstring Bare(std::wstring_view entry)
{
    const auto trim = [](std::wstring_view text) {
        while (!text.empty() && wcschr(L"\t\n\v\f\r\x1A ", text.back()))
            text.remove_suffix(1);
        while (!text.empty() && wcschr(L"\t\n\v\f\r\x1A ", text.front()))
            text.remove_prefix(1);
        return std::wstring(text);
    };
    const std::size_t equals = entry.find(L'=');
    return equals == std::wstring_view::npos ? trim(entry) : trim(entry.substr(0, equals)) + L"=" + trim(entry.substr(equals + 1));
}

// What the platform's reader reads: each section it lists, in its order, with the entries it
// gives by that name; last, those before any header.
using ReaderView = std::vector<std::pair<std::wstring, std::vector<std::wstring>>>;

ReaderView ReadByThePlatform(const std::string& path)
{
    const std::wstring file = W(path);
    std::vector<std::wstring> names = List(Answer([&](wchar_t* b, DWORD n) { return GetPrivateProfileSectionNamesW(b, n, file.c_str()); }));
    names.emplace_back();
    ReaderView view;
    for (const std::wstring& name : names) {
        view.emplace_back(name, List(Answer([&](wchar_t* b, DWORD n) { return GetPrivateProfileSectionW(name.c_str(), b, n, file.c_str()); })));
    }
    return view;
}

std::wstring ValueRead(const std::string& path, const wchar_t* key)
{
    return Answer([&](wchar_t* b, DWORD n) { return GetPrivateProfileStringW(L"Video", key, L"", b, n, W(path).c_str()); }).c_str();
}

std::wstring KeyOf(std::wstring_view entry)
{
    std::wstring_view key = entry.substr(0, entry.find(L'='));
    while (!key.empty() && wcschr(L"\t\n\v\f\r\x1A ", key.back()))
        key.remove_suffix(1);
    while (!key.empty() && wcschr(L"\t\n\v\f\r\x1A ", key.front()))
        key.remove_prefix(1);
    return std::wstring(key);
}

// Takes the lines `after` lacks of `before`, one for one; of the two keys, one line each may go.
std::vector<std::wstring> Lost(const std::vector<std::wstring>& before, std::vector<std::wstring> after, bool video)
{
    std::map<std::wstring, int> count;
    for (const std::wstring& line : after)
        ++count[Bare(line)];
    bool widthGone = false, heightGone = false;
    std::vector<std::wstring> lost;
    for (const std::wstring& line : before) {
        if (count[Bare(line)]-- > 0)
            continue;
        const std::wstring key = KeyOf(line);
        if (video && SameName(key, L"ScreenWidth") && !widthGone)
            widthGone = true;
        else if (video && SameName(key, L"ScreenHeight") && !heightGone)
            heightGone = true;
        else
            lost.push_back(line);
    }
    return lost;
}

// The line rule of this test: a byte-order mark goes, lines end at CR and LF, blanks round them
// go, blank lines go.
std::vector<std::wstring> LinesOf(std::string_view bytes)
{
    std::wstring text;
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        bytes.remove_prefix(3);
    if (bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0) {
        const bool little = bytes[0] == '\xFF';
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
            text += static_cast<wchar_t>(little ? b << 8 | a : a << 8 | b);
        }
    } else {
        for (const char c : bytes) // byte for byte: both files come from the same writer
            text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    std::vector<std::wstring> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find_first_of(L"\r\n", at), text.size());
        std::wstring line = text.substr(at, end - at);
        at = end + 1;
        line.erase(0, std::min(line.find_first_not_of(L"\t\n\v\f\r\x1A "), line.size()));
        line.erase(line.find_last_not_of(L"\t\n\v\f\r\x1A ") + 1);
        if (!line.empty() && line != L"[tolvimar probe]" && line != L"k=v")
            lines.push_back(line);
    }
    return lines;
}

std::string Shown(std::string_view bytes, std::size_t most = 1500)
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
            snprintf(hex, sizeof hex, "\\x%02X", u);
            shown += hex;
        }
    }
    return shown;
}

std::string ShownLines(const std::vector<std::wstring>& lines)
{
    std::string shown;
    for (std::size_t i = 0; i < lines.size() && i < 5; ++i)
        shown += " \"" + Shown(Narrow(lines[i]), 120) + "\"";
    return shown;
}

FILETIME AnHourAgo()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
    time.QuadPart -= 36000000000ull;
    return FILETIME{time.LowPart, time.HighPart};
}

// Makes the file an hour old, as a player's file is: the platform then answers reads from its
// copy of it instead of reading it anew for each call.
void MakeOld(const std::string& path)
{
    const FILETIME old = AnHourAgo();
    HANDLE file = CreateFileW(W(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(file, nullptr, nullptr, &old);
    CloseHandle(file);
}

void Flush(const std::string& path) { WritePrivateProfileStringW(nullptr, nullptr, nullptr, W(path).c_str()); }

// The platform's writer alone, as the program asks it: width, then height, each followed by a
// flush. Returns how many of the two writes rewrote the file.
int SaveByThePlatform(const std::string& path, const std::string& width, const std::string& height)
{
    int rounds = 0;
    std::optional<std::string> was = BytesIfAny(path);
    for (const auto& [key, value] : {std::pair{L"ScreenWidth", width}, std::pair{L"ScreenHeight", height}}) {
        WritePrivateProfileStringW(L"Video", key, W(value).c_str(), W(path).c_str());
        Flush(path);
        const std::optional<std::string> now = BytesIfAny(path);
        rounds += now != was;
        was = now;
    }
    return rounds;
}

// The file, rewritten by the platform `rounds` times without a change of what it held before:
// a section of the test's own added, then taken away.
void RewriteByThePlatform(const std::string& path, int rounds)
{
    if (rounds >= 1) {
        WritePrivateProfileStringW(L"tolvimar probe", L"k", L"v", W(path).c_str());
        Flush(path);
    }
    if (rounds >= 2) {
        WritePrivateProfileStringW(L"tolvimar probe", nullptr, nullptr, W(path).c_str());
        Flush(path);
    }
}

// A small disk of the test machine, where a file's rewrite can be made to find no room.
class SmallDisk {
public:
    SmallDisk()
    {
        char disk[MAX_PATH] = {};
        if (!GetEnvironmentVariableA("TOLVIMAR_SMALL_DISK", disk, sizeof disk)) {
            char why[256] = "unknown";
            GetEnvironmentVariableA("TOLVIMAR_SMALL_DISK_MISSING", why, sizeof why);
            missing = why;
            return;
        }
        folder_ = std::string("Z:") + disk + "\\differential";
        std::replace(folder_.begin(), folder_.end(), '/', '\\');
        CreateDirectoryW(W(folder_).c_str(), nullptr);
    }
    ~SmallDisk()
    {
        if (!folder_.empty())
            RemoveDirectoryW(W(folder_).c_str());
    }

    std::string missing; // why there is none
    bool Here() const { return !folder_.empty(); }
    std::string Settings() const { return folder_ + "\\sun.ini"; }

    // The file in place, an hour old, with the disk filled to its last byte.
    bool Prepare(const std::string& bytes)
    {
        Clear();
        if (!WriteWholeFile(SystemFileSystem(), Settings(), bytes))
            return false;
        MakeOld(Settings());
        HANDLE filler = CreateFileW(W(Filler()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (filler == INVALID_HANDLE_VALUE)
            return false;
        const std::string block(65536, 'x');
        for (DWORD size : {65536u, 4096u, 1u}) {
            DWORD put = 0;
            while (WriteFile(filler, block.data(), size, &put, nullptr) && put == size) {
            }
        }
        CloseHandle(filler);
        return true;
    }

    void Clear()
    {
        DeleteFileW(W(Settings()).c_str());
        DeleteFileW(W(Filler()).c_str());
    }

private:
    std::string Filler() const { return folder_ + "\\filler"; }
    std::string folder_;
};

// What a run covered.
struct Coverage {
    int files = 0, saved = 0, refused = 0, demanded = 0, resavedOne = 0, resavedBoth = 0, fullDisk = 0,
        fullDiskCuts = 0, withNul = 0, utf16 = 0, oddUtf16 = 0, overAMegabyte = 0, missing = 0, nulsOnly = 0,
        players = 0;

    std::string Line() const
    {
        std::ostringstream line;
        line << files << " files: " << saved << " saved, " << refused << " refused (" << demanded
             << " refusals the platform demanded); re-saves of one value " << resavedOne << ", of both "
             << resavedBoth << "; full disk " << fullDisk << ", of which cut " << fullDiskCuts << "; with a NUL "
             << withNul << ", UTF-16 " << utf16 << " (odd length " << oddUtf16 << "), over 1 MB " << overAMegabyte
             << ", missing " << missing << ", NULs only " << nulsOnly << ", players' files " << players;
        return line.str();
    }

    // The classes a run of this many files must have met.
    std::vector<std::string> Empty() const
    {
        std::vector<std::string> empty;
        const std::pair<const char*, int> classes[] = {
            {"saves", saved},           {"refusals", refused},         {"refusals demanded", demanded},
            {"re-saves of one value", resavedOne}, {"re-saves of both", resavedBoth},
            {"full-disk cuts", fullDiskCuts}, {"files with a NUL", withNul}, {"UTF-16 files", utf16},
            {"UTF-16 files of odd length", oddUtf16}, {"files over 1 MB", overAMegabyte},
            {"missing files", missing}, {"files of NULs only", nulsOnly}, {"players' files", players}};
        for (const auto& [name, count] : classes) {
            if (count == 0)
                empty.push_back(name);
        }
        return empty;
    }
};

// The verdict on one save.
struct Verdict {
    std::optional<std::string> fault;
    std::string kind; // of the fault: the shrinker keeps this one
    bool saved = false, demanded = false, cut = false;
    Resave resaved = Resave::Neither;
};

class Differential {
public:
    Differential(std::string folder, SmallDisk& disk) : folder_(std::move(folder)), disk_(disk) {}

    Verdict Judge(Sample sample)
    {
        // Files of new names: the platform holds no copy of them.
        const std::string n = std::to_string(++files_);
        const std::string programPath = folder_ + "\\program" + n + ".ini", platformPath = folder_ + "\\platform" + n + ".ini",
                          rewrittenPath = folder_ + "\\rewritten" + n + ".ini", sparePath = folder_ + "\\spare" + n + ".ini";
        struct Cleanup {
            std::vector<std::string> paths;
            ~Cleanup()
            {
                // The platform's copies of the files go too, so that no file is judged by what is
                // left of an earlier one.
                for (const std::string& path : paths) {
                    Flush(path);
                    DeleteFileW(W(path).c_str());
                }
            }
        } cleanup{{programPath, platformPath, rewrittenPath, sparePath}};
        const auto place = [&](const std::string& path, const std::string& bytes) {
            DeleteFileW(W(path).c_str());
            if (!sample.missing) {
                EXPECT_TRUE(WriteWholeFile(SystemFileSystem(), path, bytes));
                MakeOld(path);
            }
        };

        Verdict verdict;
        // The resolution: where the file already holds values, often one or both of them.
        place(platformPath, sample.Bytes());
        const std::string heldWidth = Narrow(ValueRead(platformPath, L"ScreenWidth")),
                          heldHeight = Narrow(ValueRead(platformPath, L"ScreenHeight"));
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
        const std::string width = size[0], height = size[1];
        verdict.resaved = width == heldWidth && height == heldHeight ? Resave::Both
                        : width == heldWidth || height == heldHeight ? Resave::One
                                                                      : Resave::Neither;

        // On a full disk the rewrite is to lose its last `cut` bytes: a line at the start of the
        // file moves its end to where the room runs out, the end of the pages the file held.
        if (sample.kind == Kind::FullDisk && disk_.Here()) {
            SaveByThePlatform(platformPath, width, height);
            const std::size_t unit = sample.encoding == Encoding::Utf16Le || sample.encoding == Encoding::Utf16Be ? 2 : 1;
            const std::size_t before = sample.Bytes().size(), after = BytesIfAny(platformPath).value_or("").size();
            if (after > before + unit) {
                const std::size_t cut = (sample.cut % ((after - before) / unit) + 1) * unit;
                const std::size_t line = ((after - cut + 4095) / 4096 * 4096 - (after - cut)) / unit;
                std::size_t pad = line >= 4 ? line : line + 4096 / unit;
                if (pad + after < 900000)
                    sample.lines.insert(sample.lines.begin(), ";" + std::string(pad - 3, 'p') + "\r\n");
            }
            place(platformPath, sample.Bytes());
        }
        const std::string bytes = sample.Bytes();
        place(programPath, bytes);
        place(rewrittenPath, bytes);

        std::optional<std::string> error;
        std::string savedAt = programPath;
        if (sample.kind == Kind::FullDisk && disk_.Here()) {
            // The program and the platform's writer each on the disk filled to its last byte.
            EXPECT_TRUE(disk_.Prepare(bytes));
            error = SaveWithTheProgram(disk_.Settings(), width, height);
            const std::optional<std::string> program = BytesIfAny(disk_.Settings());
            EXPECT_TRUE(disk_.Prepare(bytes));
            SaveByThePlatform(disk_.Settings(), width, height);
            const std::optional<std::string> platformFull = BytesIfAny(disk_.Settings());
            const bool valuesRead = Narrow(ValueRead(disk_.Settings(), L"ScreenWidth")) == width &&
                                    Narrow(ValueRead(disk_.Settings(), L"ScreenHeight")) == height;
            disk_.Clear();
            SaveByThePlatform(platformPath, width, height);
            const std::optional<std::string> platformRoomy = BytesIfAny(platformPath);
            // What the writer lost on the full disk: the new values, or a line that it kept where
            // there was room. A cut of line ends alone loses nothing a reader sees.
            verdict.cut = !valuesRead || !Lost(LinesOf(platformRoomy.value_or("")), LinesOf(platformFull.value_or("")), false).empty();
            const bool refusedAsItWas = error && *error == UnableToWrite(disk_.Settings()) &&
                                        program == (sample.missing ? std::nullopt : std::optional(bytes));
            if (verdict.cut) {
                verdict.demanded = true;
                verdict.saved = !error;
                if (!error)
                    return Fault(verdict, "saved on a full disk, where the platform's writer lost part of the file",
                                 "\n  program:  " + Shown(program.value_or("(no file)")) +
                                     "\n  platform on a full disk: " + Shown(platformFull.value_or("(no file)")));
                if (*error != UnableToWrite(disk_.Settings()))
                    return Fault(verdict, "refused with another message", ": \"" + *error + "\"");
                if (!refusedAsItWas)
                    return Fault(verdict, "refused, but the file is not as it was", ":\n  now: " + Shown(program.value_or("(no file)")));
                return verdict;
            }
            if (platformFull != platformRoomy) {
                // Line ends cut: saved as the writer left it, or refused with every byte kept.
                verdict.saved = !error;
                if (refusedAsItWas || (!error && program == platformFull))
                    return verdict;
                return Fault(verdict, "on a full disk that cut line ends alone, neither saved as the writer saves it nor refused",
                             ":\n  program:  " + Shown(program.value_or("(no file)")) +
                                 "\n  platform on a full disk: " + Shown(platformFull.value_or("(no file)")));
            }
            // The rewrite found room after all: judged as any other save.
            if (error)
                *error = UnableToWrite(programPath);
            if (program)
                EXPECT_TRUE(WriteWholeFile(SystemFileSystem(), programPath, *program));
            else
                DeleteFileW(W(programPath).c_str());
            savedAt = programPath;
        } else {
            error = SaveWithTheProgram(programPath, width, height);
            place(platformPath, bytes);
        }
        const std::optional<std::string> program = BytesIfAny(programPath);
        int rounds = 0;
        if (sample.kind != Kind::FullDisk || !disk_.Here())
            rounds = SaveByThePlatform(platformPath, width, height);
        else {
            place(sparePath, bytes);
            rounds = SaveByThePlatform(sparePath, width, height);
        }
        const std::string platform = ReadBytes(platformPath);

        // What the platform's reader read before, and the lines of the file once the platform has
        // rewritten it as many times as its own save did, without a change.
        const ReaderView before = sample.missing ? ReaderView{} : ReadByThePlatform(rewrittenPath);
        if (!sample.missing)
            RewriteByThePlatform(rewrittenPath, rounds);
        const std::vector<std::wstring> rewrittenLines = sample.missing ? std::vector<std::wstring>{} : LinesOf(ReadBytes(rewrittenPath));

        // Did the platform's writer lose anything, or leave values its reader does not read?
        std::string loss;
        MakeOld(platformPath);
        for (const auto& [key, value] : {std::pair{L"ScreenWidth", width}, std::pair{L"ScreenHeight", height}}) {
            const std::string read = Narrow(ValueRead(platformPath, key));
            if (read != value)
                loss = "the new value of " + Narrow(key) + ": its reader reads \"" + read + "\"";
        }
        // Section by section in their order (the writer adds one at the end at most): a name may
        // lose the blanks a NUL kept after it, and must then still give what it gave.
        ReaderView after = ReadByThePlatform(platformPath);
        if (after.size() == before.size() + 1)
            after.erase(after.end() - 2); // the Video section added, before those without a header
        for (std::size_t i = 0; i < before.size() && loss.empty(); ++i) {
            const auto& [name, entries] = before[i];
            if (after.size() != before.size() || Bare(after[i].first) != Bare(name)) {
                loss = "the section [" + Narrow(name) + "]";
                break;
            }
            if (const auto lost = Lost(entries, after[i].second, SameName(Bare(name), L"Video")); !lost.empty())
                loss = "entries of [" + Narrow(name) + "]:" + ShownLines(lost);
        }
        if (const auto lost = Lost(rewrittenLines, LinesOf(platform), true); loss.empty() && !lost.empty())
            loss = "lines:" + ShownLines(lost);

        verdict.saved = !error;
        verdict.demanded = !loss.empty();
        // A UTF-16 file of odd length: the platform reads its last byte together with a byte of
        // memory beyond the file, which no check can know, and the program's own writes may read
        // another there than the test's. A refusal with every byte kept holds; a save holds if the
        // platform's reader reads both new values in it and every line of the unchanged rewrite
        // but the last, which holds that unknowable character.
        if (!error && !sample.oddByte.empty()) {
            std::vector<std::wstring> known = rewrittenLines;
            if (!known.empty())
                known.pop_back();
            if (Narrow(ValueRead(programPath, L"ScreenWidth")) == width && Narrow(ValueRead(programPath, L"ScreenHeight")) == height &&
                Lost(known, LinesOf(program.value_or("")), true).empty())
                return verdict;
            return Fault(verdict, "saved a UTF-16 file of odd length without both new values or every known line",
                         ":\n  program:  " + Shown(program.value_or("(no file)")));
        }
        if (!error) {
            if (program != platform)
                return Fault(verdict, "saved, but not as the platform's writer saves it",
                             ":\n  program:  " + Shown(program.value_or("(no file)")) + "\n  platform: " + Shown(platform));
            if (!loss.empty())
                return Fault(verdict, "saved, though the platform's writer lost something", ": " + loss);
            return verdict;
        }
        if (*error != UnableToWrite(programPath))
            return Fault(verdict, "refused with another message", ": \"" + *error + "\"");
        if (program != (sample.missing ? std::nullopt : std::optional(bytes)))
            return Fault(verdict, "refused, but the file is not as it was", ":\n  now: " + Shown(program.value_or("(no file)")));
        if (loss.empty() && sample.oddByte.empty())
            return Fault(verdict, "refused, though the platform's writer lost nothing and saved", ":\n  " + Shown(platform));
        return verdict;
    }

    // The failing sample with as many of its lines taken away as keep it failing in the same way:
    // runs of lines first, halving their length down to single lines, within a bounded time.
    Sample Smallest(Sample sample, const std::string& kind, bool& outOfTime)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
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
                if (Judge(without).kind == kind)
                    sample = without;
                else
                    at += run;
            }
            if (run == 1)
                break;
        }
        return sample;
    }

private:
    static Verdict Fault(Verdict verdict, const std::string& kind, const std::string& detail)
    {
        verdict.kind = kind;
        verdict.fault = kind + detail;
        return verdict;
    }

    static std::optional<std::string> SaveWithTheProgram(const std::string& path, const std::string& width,
                                                         const std::string& height)
    {
        try {
            resolution::WriteScreenSize(path, width, height, SystemProfileFunctions(), SystemFileSystem());
            return std::nullopt;
        } catch (const Exception& e) {
            return e.Message();
        }
    }

    std::string folder_;
    SmallDisk& disk_;
    int files_ = 0;
};

// A count or a seed from the environment: digits only, else the run stops.
unsigned Number(const char* name, unsigned fallback)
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

} // namespace

TEST(ProfileDifferential, TheSaveIsThePlatformsOrARefusalThePlatformDemands)
{
    unsigned files = 0, first = 0, shard = 0, shards = 1;
    try {
        files = Number("TOLVIMAR_PROFILE_FILES", TOLVIMAR_PROFILE_FILES_DEFAULT);
        first = Number("TOLVIMAR_PROFILE_SEED", Number("TOLVIMAR_COMMIT_SEED", 1));
        if (const char* text = std::getenv("TOLVIMAR_PROFILE_SHARD"); text && *text) {
            if (std::sscanf(text, "%u/%u", &shard, &shards) != 2 || shards == 0 || shard >= shards)
                throw std::invalid_argument(std::string("TOLVIMAR_PROFILE_SHARD is not i/n: \"") + text + "\"");
        }
    } catch (const std::invalid_argument& e) {
        FAIL() << e.what();
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // A folder of its own: Wine gives process numbers again, and a run stopped early leaves one.
    std::string folder;
    for (unsigned n = 0; folder.empty() && n < 1000; ++n) {
        const std::string name = Narrow(temp) + "tolvimar-differential-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n);
        if (CreateDirectoryW(W(name).c_str(), nullptr))
            folder = name;
    }
    ASSERT_FALSE(folder.empty()) << "no folder of its own in " << Narrow(temp);
    SmallDisk disk;

    // Each shard a run of seeds of its own, so that each meets every kind of file.
    std::vector<unsigned> seeds;
    for (unsigned i = files / shards * shard; i < (shard + 1 == shards ? files : files / shards * (shard + 1)); ++i)
        seeds.push_back(first + i);
    const std::size_t ownSeeds = seeds.size();
    if (shard == 0)
        seeds.insert(seeds.end(), std::begin(kSeedsThatOnceFailed), std::end(kSeedsThatOnceFailed));

    Differential differential(folder, disk);
    Coverage coverage;
    int failures = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const unsigned seed : seeds) {
        if (failures >= 3)
            break;
        const Sample sample = Generator(seed).Next(seed);
        const Verdict verdict = differential.Judge(sample);
        ++coverage.files;
        ++(verdict.saved ? coverage.saved : coverage.refused);
        coverage.demanded += verdict.demanded;
        coverage.resavedOne += verdict.resaved == Resave::One;
        coverage.resavedBoth += verdict.resaved == Resave::Both;
        coverage.fullDisk += sample.kind == Kind::FullDisk && disk.Here();
        coverage.fullDiskCuts += verdict.cut;
        coverage.withNul += sample.HasNul();
        coverage.utf16 += sample.encoding == Encoding::Utf16Le || sample.encoding == Encoding::Utf16Be;
        coverage.oddUtf16 += !sample.oddByte.empty();
        coverage.overAMegabyte += sample.Bytes().size() > 1000000;
        coverage.missing += sample.missing;
        coverage.nulsOnly += sample.kind == Kind::Nuls;
        coverage.players += sample.kind == Kind::Player || sample.kind == Kind::Big;
        if (!verdict.fault)
            continue;
        ++failures;
        if (std::getenv("TOLVIMAR_PROFILE_FIRST_FAULT")) { // enough to show a fault is caught
            ADD_FAILURE() << "file of seed " << seed << ": " << *verdict.fault;
            break;
        }
        bool outOfTime = false;
        const Sample smallest = differential.Smallest(sample, verdict.kind, outOfTime);
        ADD_FAILURE() << "file of seed " << seed << " (TOLVIMAR_PROFILE_SEED=" << seed
                      << " TOLVIMAR_PROFILE_FILES=1): " << *verdict.fault << "\n  the file: " << Shown(sample.Bytes())
                      << (outOfTime ? "\n  shrinking ran out of its 90 s; the smallest failing part reached: "
                                    : "\n  its smallest failing part: ")
                      << Shown(smallest.Bytes()) << "\n  which gives: "
                      << differential.Judge(smallest).fault.value_or("no fault");
    }
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "profile differential: "
              << (ownSeeds == 0 ? std::string("no seeds of its own")
                                : "seeds " + std::to_string(seeds.front()) + " to " + std::to_string(seeds[ownSeeds - 1]))
              << " and "
              << seeds.size() - ownSeeds << " that once failed; " << coverage.Line() << "; " << seconds << " s\n";
    if (!disk.Here())
        std::cout << "profile differential: no full-disk saves: " << disk.missing << "\n";
    // A run long enough to meet every class must have met each.
    if (ownSeeds >= 100 && failures == 0) {
        for (const std::string& empty : coverage.Empty())
            ADD_FAILURE() << "no " << empty << " in " << ownSeeds << " files: the run proved nothing of them";
    }
    RemoveDirectoryW(W(folder).c_str());
}
