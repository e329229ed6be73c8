// The save against the platform itself, on generated files. The program saves one copy of each
// file; the platform's own writer sets the two keys in another, width then height, as the program
// asks it to. The program must leave exactly what the platform's writer left, or refuse with every
// byte kept where that writer lost something: an entry the platform's reader read before, or a
// line of the file. Only the platform's writer and reader and the small line rule below decide;
// none of the program's reading rules does.
//   TOLVIMAR_PROFILE_FILES  how many files (default 2000)
//   TOLVIMAR_PROFILE_SEED   the first file's seed (default 1); each failure names its own seed
#include "Files.h"
#include "IniFiles.h"
#include "SettingsWriter.h"
#include "SysUtils.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

enum class Encoding { Ansi, Utf8, Utf16Le, Utf16Be };

// A generated file. A line's text is bytes in an ANSI or UTF-8 file (where it may hold what is
// not UTF-8) and WTF-8 in a UTF-16 one.
struct Sample {
    Encoding encoding = Encoding::Ansi;
    std::vector<std::string> lines; // each with its line end, if it has one
    std::string width, height;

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
        for (const char16_t unit : Utf16FromUtf8(text)) {
            const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
            bytes += encoding == Encoding::Utf16Le ? std::string{low, high} : std::string{high, low};
        }
        return bytes;
    }

    // A NUL makes the platform's writer lose what its own reader saw (a key that starts with one
    // turns into an empty key, dropped after another), and what it leaves depends on whether its
    // two writes were one round or two: a save then passes with what the reader reads as the
    // platform's save does.
    bool HasNul() const
    {
        return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find('\0') != l.npos; });
    }
};

// Files of the shapes that players' files, the game, editors and other tools make.
class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    Sample Next()
    {
        Sample sample;
        const int encoding = Int(0, 99);
        sample.encoding = encoding < 70 ? Encoding::Ansi : encoding < 82 ? Encoding::Utf8
                                                       : encoding < 94 ? Encoding::Utf16Le
                                                                       : Encoding::Utf16Be;
        encoding_ = sample.encoding;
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
        static const char* const kSizes[][2] = {{"640", "400"},  {"640", "480"},   {"800", "600"},   {"960", "720"},
                                                {"1024", "768"}, {"1152", "864"},  {"1280", "960"},  {"1280", "1024"},
                                                {"1600", "1024"}, {"1600", "1200"}};
        const auto& size = kSizes[Int(0, 9)];
        sample.width = size[0];
        sample.height = size[1];
        return sample;
    }

private:
    bool Chance(int percent) { return Int(0, 99) < percent; }
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    template <std::size_t N>
    const char* Pick(const char* const (&from)[N]) { return from[Int(0, N - 1)]; }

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

    std::string WithNul(std::string text)
    {
        if (Chance(1))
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

    std::string Value()
    {
        const int kind = Int(0, 99);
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
        if (kind < 65)
            line = KeyName() + Blanks() + "=" + Blanks() + Value();
        else if (kind < 70)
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

// What the platform's reader reads: each listed section's entries, and those before any header.
using ReaderView = std::map<std::wstring, std::vector<std::wstring>>;

ReaderView ReadByThePlatform(const std::string& path)
{
    const std::wstring file = W(path);
    std::vector<std::wstring> names = List(Answer([&](wchar_t* b, DWORD n) { return GetPrivateProfileSectionNamesW(b, n, file.c_str()); }));
    names.emplace_back();
    ReaderView view;
    for (const std::wstring& name : names) {
        view[name] = List(Answer([&](wchar_t* b, DWORD n) { return GetPrivateProfileSectionW(name.c_str(), b, n, file.c_str()); }));
    }
    return view;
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
        ++count[line];
    bool widthGone = false, heightGone = false;
    std::vector<std::wstring> lost;
    for (const std::wstring& line : before) {
        if (count[line]-- > 0)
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
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

std::string Shown(std::string_view bytes, std::size_t most = 1500)
{
    std::string shown;
    for (const char c : bytes.substr(0, most)) {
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
    return bytes.size() > most ? shown + "... (" + std::to_string(bytes.size()) + " bytes)" : shown;
}

std::string ShownLines(const std::vector<std::wstring>& lines)
{
    std::string shown;
    for (std::size_t i = 0; i < lines.size() && i < 5; ++i)
        shown += " \"" + Shown(Narrow(lines[i]), 120) + "\"";
    return shown;
}

// Makes the file an hour old, as a player's file is: the platform then answers reads from its
// copy of it instead of reading it anew for each call.
void MakeOld(const std::string& path)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
    time.QuadPart -= 36000000000ull;
    const FILETIME anHourAgo{time.LowPart, time.HighPart};
    HANDLE file = CreateFileW(W(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(file, nullptr, nullptr, &anHourAgo);
    CloseHandle(file);
}

class Differential {
public:
    explicit Differential(std::string folder) : folder_(std::move(folder)) {}

    // Of the last judged save: whether it was saved, and whether the platform's writer lost something.
    bool saved = false, writerLost = false;

    // What is wrong with the program's save of this file, if anything.
    std::optional<std::string> Judge(const Sample& sample)
    {
        const std::string bytes = sample.Bytes();
        // Files of new names: the platform holds no copy of them.
        const std::string n = std::to_string(++files_);
        const std::string programPath = folder_ + "\\program" + n + ".ini", platformPath = folder_ + "\\platform" + n + ".ini",
                          rewrittenPath = folder_ + "\\rewritten" + n + ".ini";
        for (const std::string& path : {programPath, platformPath, rewrittenPath}) {
            EXPECT_TRUE(WriteWholeFile(SystemFileSystem(), path, bytes));
            MakeOld(path);
        }
        struct Cleanup {
            std::vector<std::string> paths;
            ~Cleanup()
            {
                for (const std::string& path : paths)
                    DeleteFileW(W(path).c_str());
            }
        } cleanup{{programPath, platformPath, rewrittenPath}};

        std::optional<std::string> error;
        try {
            resolution::WriteScreenSize(programPath, sample.width, sample.height, SystemProfileFunctions(), SystemFileSystem());
        } catch (const Exception& e) {
            error = e.Message();
        }
        const std::string program = ReadBytes(programPath);

        // The platform's writer alone, as the program asks it.
        const std::wstring platformFile = W(platformPath);
        WritePrivateProfileStringW(L"Video", L"ScreenWidth", W(sample.width).c_str(), platformFile.c_str());
        WritePrivateProfileStringW(L"Video", L"ScreenHeight", W(sample.height).c_str(), platformFile.c_str());
        const std::string platform = ReadBytes(platformPath);

        // What the platform's reader read before, and the lines of the file once the platform has
        // rewritten it twice without a change (a section added, then taken away).
        const ReaderView before = ReadByThePlatform(rewrittenPath);
        const std::wstring rewrittenFile = W(rewrittenPath);
        WritePrivateProfileStringW(L"tolvimar probe", L"k", L"v", rewrittenFile.c_str());
        WritePrivateProfileStringW(L"tolvimar probe", nullptr, nullptr, rewrittenFile.c_str());

        // Did the platform's writer lose anything, or leave values its reader does not read?
        std::string loss;
        MakeOld(platformPath);
        for (const auto& [key, value] : {std::pair{L"ScreenWidth", sample.width}, std::pair{L"ScreenHeight", sample.height}}) {
            const std::wstring read = Answer([&](wchar_t* b, DWORD n) {
                return GetPrivateProfileStringW(L"Video", key, L"", b, n, platformFile.c_str());
            });
            if (Narrow(read.c_str()) != value)
                loss = "the new value of " + Narrow(key) + ": its reader reads \"" + Narrow(read.c_str()) + "\"";
        }
        const ReaderView after = ReadByThePlatform(platformPath);
        for (const auto& [name, entries] : before) {
            if (!loss.empty())
                break;
            const auto now = after.find(name);
            if (now == after.end()) {
                loss = "the section [" + Narrow(name) + "]";
                break;
            }
            if (const auto lost = Lost(entries, now->second, SameName(name, L"Video")); !lost.empty()) {
                loss = "entries of [" + Narrow(name) + "]:" + ShownLines(lost);
                break;
            }
        }
        if (const auto lost = Lost(LinesOf(ReadBytes(rewrittenPath)), LinesOf(platform), true); loss.empty() && !lost.empty())
            loss = "lines:" + ShownLines(lost);

        const bool either = sample.HasNul();
        saved = !error;
        writerLost = !loss.empty();
        if (!error) {
            if (program != platform && !(either && ReadByThePlatform(programPath) == after))
                return "saved, but not as the platform's writer saves it:\n  program:  " + Shown(program) +
                       "\n  platform: " + Shown(platform);
            if (!loss.empty() && !either)
                return "saved, though the platform's writer lost " + loss;
            return std::nullopt;
        }
        if (*error != UnableToWrite(programPath))
            return "refused with \"" + *error + "\"";
        if (program != bytes)
            return "refused, but the file is not as it was:\n  now: " + Shown(program);
        if (loss.empty())
            return "refused, though the platform's writer lost nothing and saved:\n  " + Shown(platform);
        return std::nullopt;
    }

    // The failing sample with as many of its lines taken away as keep it failing: runs of lines
    // first, halving their length down to single lines, within a bounded time.
    Sample Smallest(Sample sample)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        for (std::size_t run = std::max<std::size_t>(sample.lines.size() / 2, 1); run >= 1; run /= 2) {
            for (std::size_t at = 0; at < sample.lines.size() && std::chrono::steady_clock::now() < deadline;) {
                Sample without = sample;
                const auto from = without.lines.begin() + static_cast<std::ptrdiff_t>(at);
                without.lines.erase(from, from + static_cast<std::ptrdiff_t>(std::min(run, sample.lines.size() - at)));
                if (Judge(without))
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
    std::string folder_;
    int files_ = 0;
};

unsigned FromEnvironment(const char* name, unsigned fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : fallback;
}

} // namespace

TEST(ProfileDifferential, TheSaveIsThePlatformsOrARefusalThePlatformJustifies)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::string folder = Narrow(temp) + "tolvimar-differential-" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(W(folder).c_str(), nullptr));
    const unsigned files = FromEnvironment("TOLVIMAR_PROFILE_FILES", 2000);
    const unsigned first = FromEnvironment("TOLVIMAR_PROFILE_SEED", 1);

    Differential differential(folder);
    int failures = 0, saved = 0, refused = 0, refusedForLoss = 0, withNul = 0;
    const auto start = std::chrono::steady_clock::now();
    for (unsigned seed = first; seed < first + files && failures < 3; ++seed) {
        const Sample sample = Generator(seed).Next();
        const std::optional<std::string> fault = differential.Judge(sample);
        ++(differential.saved ? saved : refused);
        refusedForLoss += !differential.saved && differential.writerLost;
        withNul += sample.HasNul();
        if (!fault)
            continue;
        ++failures;
        const Sample smallest = differential.Smallest(sample);
        ADD_FAILURE() << "file of seed " << seed << " (TOLVIMAR_PROFILE_SEED=" << seed
                      << " TOLVIMAR_PROFILE_FILES=1), width " << sample.width << ", height " << sample.height << ": "
                      << *fault << "\n  the file: " << Shown(sample.Bytes()) << "\n  its smallest failing part: "
                      << Shown(smallest.Bytes()) << "\n  which gives: " << differential.Judge(smallest).value_or("no fault");
    }
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "profile differential: seeds " << first << " to " << first + saved + refused - 1 << ": "
              << saved << " saved, " << refused << " refused (" << refusedForLoss
              << " where the platform's writer lost something); " << withNul << " files hold a NUL; " << seconds
              << " s\n";
    RemoveDirectoryW(W(folder).c_str());
}
