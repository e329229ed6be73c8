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
// Each failure names its own seed; the seeds of kSeedsThatOnceFailed run every time. The files
// come from tests/proof/FileGenerator.h.
#include "FileGenerator.h"
#include "Files.h"
#include "IniFiles.h"
#include "ProfileSeeds.h"
#include "SettingsWriter.h"
#include "SysUtils.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifndef TOLVIMAR_PROFILE_FILES_DEFAULT
#define TOLVIMAR_PROFILE_FILES_DEFAULT 2000
#endif

namespace {

using proof::Encoding;
using proof::Generator;
using proof::Kind;
using proof::LastLine;
using proof::Resave;
using proof::Sample;
using proof::Shown;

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
        fullDiskCuts = 0, duplicateCuts = 0, withNul = 0, utf16 = 0, oddUtf16 = 0, overAMegabyte = 0, missing = 0, nulsOnly = 0,
        players = 0;

    std::string Line() const
    {
        std::ostringstream line;
        line << files << " files: " << saved << " saved, " << refused << " refused (" << demanded
             << " refusals the platform demanded); re-saves of one value " << resavedOne << ", of both "
             << resavedBoth << "; full disk " << fullDisk << ", of which cut " << fullDiskCuts
             << " (a later duplicate in [Video] alone " << duplicateCuts << "); with a NUL "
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
            {"full-disk cuts", fullDiskCuts},
            {"full-disk cuts of a later duplicate in [Video] alone", duplicateCuts}, {"files with a NUL", withNul}, {"UTF-16 files", utf16},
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
    bool duplicateCut = false; // the cut took a later duplicate of a key in [Video] alone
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
        const auto [width, height] = proof::SizeFor(sample, heldWidth, heldHeight);
        verdict.resaved = width == heldWidth && height == heldHeight ? Resave::Both
                        : width == heldWidth || height == heldHeight ? Resave::One
                                                                      : Resave::Neither;

        // On a full disk the rewrite is to lose its last `cut` bytes: a line at the start of the
        // file moves its end to where the room runs out, the end of the pages the file held.
        if (sample.kind == Kind::FullDisk && disk_.Here()) {
            SaveByThePlatform(platformPath, width, height);
            const std::size_t unit = sample.encoding == Encoding::Utf16Le || sample.encoding == Encoding::Utf16Be ? 2 : 1;
            const std::string roomy = BytesIfAny(platformPath).value_or("");
            const std::size_t before = sample.Bytes().size(), after = roomy.size();
            if (after > before + unit) {
                std::size_t cut = (sample.cut % ((after - before) / unit) + 1) * unit;
                // A later duplicate of a key in [Video], last: the cut takes that line alone,
                // where the rewrite adds room enough for it.
                if (const std::size_t last = after - proof::LastLineStart(roomy, true);
                    sample.lastLine == LastLine::VideoDuplicate && last <= after - before)
                    cut = last;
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
            const std::vector<std::wstring> keptWithRoom = LinesOf(platformRoomy.value_or(""));
            const std::vector<std::wstring> lostOnDisk = Lost(keptWithRoom, LinesOf(platformFull.value_or("")), false);
            verdict.cut = !valuesRead || !lostOnDisk.empty();
            verdict.duplicateCut = sample.lastLine == LastLine::VideoDuplicate && valuesRead && lostOnDisk.size() == 1 &&
                                   lostOnDisk[0] == keptWithRoom.back();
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

    // The failing sample with as many of its lines taken away as keep it failing in the same way.
    Sample Smallest(const Sample& sample, const std::string& kind, bool& outOfTime)
    {
        return proof::Smallest(sample, [&](const Sample& without) { return Judge(without).kind == kind; },
                               std::chrono::seconds(90), outOfTime);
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

} // namespace

TEST(ProfileDifferential, TheSaveIsThePlatformsOrARefusalThePlatformDemands)
{
    unsigned files = 0, first = 0, shard = 0, shards = 1;
    try {
        files = proof::NumberFromEnvironment("TOLVIMAR_PROFILE_FILES", TOLVIMAR_PROFILE_FILES_DEFAULT);
        first = proof::NumberFromEnvironment("TOLVIMAR_PROFILE_SEED", proof::NumberFromEnvironment("TOLVIMAR_COMMIT_SEED", 1));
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
        coverage.duplicateCuts += verdict.duplicateCut;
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
