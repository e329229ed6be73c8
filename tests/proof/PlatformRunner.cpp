#include "PlatformRunner.h"

#include "FileShapes.h"
#include "Files.h"
#include "IniFiles.h"
#include "KernelHandles.h"
#include "SaveTape.h"
#include "SaveCall.h"
#include "SysUtils.h"
#include "TextRules.h"
#include "WideText.h"
#include "WriterAlone.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace proof {

std::string ScratchFolder(const std::string& prefix)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    for (unsigned n = 0; n < 1000; ++n) {
        const std::string name = Narrow(temp) + prefix + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n);
        if (CreateDirectoryW(Wide(name).c_str(), nullptr))
            return name;
    }
    return "";
}

namespace {

std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(SystemFileSystem(), path, bytes), ReadResult::Read) << path;
    return bytes;
}

// What the platform's profile functions answer in a buffer large enough.
template <class Call>
std::u16string Answer(Call call)
{
    for (DWORD size = 4096;; size *= 4) {
        std::wstring buffer(size, L'\0');
        const DWORD length = call(buffer.data(), size);
        if (length + 2 < size)
            return std::u16string(buffer.begin(), buffer.begin() + length + 1);
    }
}

std::vector<std::u16string> List(std::u16string_view list)
{
    std::vector<std::u16string> strings;
    while (!list.empty() && list.front() != u'\0') {
        const std::size_t end = list.find(u'\0');
        strings.emplace_back(list.substr(0, end));
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return strings;
}

std::wstring WideOf(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

// The program's save; with a tape, each answer of the profile functions recorded on it.
std::optional<std::string> SaveWithTheProgram(const std::string& path, const std::string& width, const std::string& height,
                                              SaveTape* tape)
{
    std::optional<RecordingProfile> recording;
    if (tape)
        recording.emplace(SystemProfileFunctions(), SystemFileSystem(), path);
    const std::optional<std::string> error =
        SaveAndKeepMessage(path, width, height, recording ? *recording : SystemProfileFunctions(), SystemFileSystem());
    if (tape)
        *tape = recording->Tape();
    return error;
}

ValuesRead BothRead(const std::string& path)
{
    return {ValueRead(path, L"ScreenWidth"), ValueRead(path, L"ScreenHeight")};
}

} // namespace

std::optional<std::string> BytesIfAny(const std::string& path)
{
    std::string bytes;
    return ReadWholeFile(SystemFileSystem(), path, bytes) == ReadResult::Read ? std::optional(bytes) : std::nullopt;
}

ReaderView ReadByThePlatform(const std::string& path)
{
    const std::wstring file = Wide(path);
    std::vector<std::u16string> names =
        List(Answer([&](wchar_t* b, DWORD n) { return GetPrivateProfileSectionNamesW(b, n, file.c_str()); }));
    names.emplace_back();
    ReaderView view;
    for (const std::u16string& name : names) {
        const std::wstring section = WideOf(name);
        view.emplace_back(name, List(Answer([&](wchar_t* b, DWORD n) {
                              return GetPrivateProfileSectionW(section.c_str(), b, n, file.c_str());
                          })));
    }
    return view;
}

std::u16string ValueRead(const std::string& path, const wchar_t* key)
{
    const std::u16string answer = Answer(
        [&](wchar_t* b, DWORD n) { return GetPrivateProfileStringW(L"Video", key, L"", b, n, Wide(path).c_str()); });
    return answer.substr(0, answer.find(u'\0'));
}

void Flush(const std::string& path) { WritePrivateProfileStringW(nullptr, nullptr, nullptr, Wide(path).c_str()); }

int SaveByThePlatform(const std::string& path, const std::string& width, const std::string& height)
{
    return SaveByTheWriterAlone(SystemProfileFunctions(), SystemFileSystem(), path, width, height);
}

void RewriteByThePlatform(const std::string& path, int rounds)
{
    if (rounds >= 1) {
        WritePrivateProfileStringW(L"tolvimar probe", L"k", L"v", Wide(path).c_str());
        Flush(path);
    }
    if (rounds >= 2) {
        WritePrivateProfileStringW(L"tolvimar probe", nullptr, nullptr, Wide(path).c_str());
        Flush(path);
    }
}

namespace {

// The files of one observation, under new names: the platform holds no copy of them. At the end
// the platform's copies of them go too, so that no file is judged by what is left of an earlier one.
struct ObservedFiles {
    ObservedFiles(const std::string& folder, int n)
        : program(folder + "\\program" + std::to_string(n) + ".ini"), platform(folder + "\\platform" + std::to_string(n) + ".ini"),
          rewritten(folder + "\\rewritten" + std::to_string(n) + ".ini"), spare(folder + "\\spare" + std::to_string(n) + ".ini")
    {
    }
    ObservedFiles(const ObservedFiles&) = delete;
    ObservedFiles& operator=(const ObservedFiles&) = delete;
    ~ObservedFiles()
    {
        for (const std::string* path : {&program, &platform, &rewritten, &spare}) {
            Flush(*path);
            DeleteFileW(Wide(*path).c_str());
        }
    }
    const std::string program, platform, rewritten, spare;
};

// The sample's file at `path`, an hour old; none where the sample is missing.
void PlaceFile(const std::string& path, const Sample& sample, const std::string& bytes)
{
    DeleteFileW(Wide(path).c_str());
    if (!sample.missing) {
        EXPECT_TRUE(WriteWholeFile(SystemFileSystem(), path, bytes));
        MakeOld(path);
    }
}

// The resolution: where the file already holds values, often one or both of them.
void DrawSize(WineObservation& o, const Sample& sample, const std::optional<ScreenSize>& size, const std::string& path)
{
    PlaceFile(path, sample, sample.Bytes());
    const std::string heldWidth = rules::Utf8(ValueRead(path, L"ScreenWidth")),
                      heldHeight = rules::Utf8(ValueRead(path, L"ScreenHeight"));
    std::tie(o.width, o.height) = size ? *size : SizeFor(sample, heldWidth, heldHeight);
    o.resaved = o.width == heldWidth && o.height == heldHeight   ? Resave::Both
              : o.width == heldWidth || o.height == heldHeight ? Resave::One
                                                               : Resave::Neither;
}

// On a full disk the rewrite is to lose its last `cut` bytes: a line at the start of the file
// moves its end to where the room runs out, the end of the pages the file held.
std::size_t UnitOf(const Sample& sample)
{
    return sample.encoding == Encoding::Utf16Le || sample.encoding == Encoding::Utf16Be ? 2 : 1;
}

// `units`: the cut asked for, where a run tries every one.
void SizeTheCut(Sample& sample, const WineObservation& o, const std::string& path, std::optional<std::size_t> units)
{
    SaveByThePlatform(path, o.width, o.height);
    const std::size_t unit = UnitOf(sample);
    const std::string roomy = BytesIfAny(path).value_or("");
    const std::size_t before = sample.Bytes().size(), after = roomy.size();
    if (after <= before + unit)
        return;
    const std::size_t cuts = (after - before) / unit;
    std::size_t cut = (units ? std::clamp<std::size_t>(*units, 1, cuts) : sample.cut % cuts + 1) * unit;
    // A shape made for the cut: the cut takes the tail sized for it, where the rewrite adds room
    // enough for it.
    if (const std::size_t shaped = ShapedTail(sample, roomy, true); !units && shaped > 0 && shaped <= after - before)
        cut = shaped;
    const std::size_t line = ((after - cut + 4095) / 4096 * 4096 - (after - cut)) / unit;
    std::size_t pad = line >= 4 ? line : line + 4096 / unit;
    if (pad + after < 900000) {
        std::string comment(pad, 'p');
        comment.front() = ';';
        comment.replace(pad - 2, 2, "\r\n");
        sample.lines.insert(sample.lines.begin(), comment);
    }
}

// The program and the platform's writer each on the disk filled to its last byte; then the
// platform's writer with room, and the program's copy where a save with room would have left it.
void SaveOnTheFullDisk(WineObservation& o, SmallDisk& disk, const std::string& bytes, const ObservedFiles& files,
                       SaveTape* tape)
{
    const auto filled = [&] { return disk.Place(bytes) && (MakeOld(disk.Settings()), disk.Fill()); };
    EXPECT_TRUE(filled());
    o.path = disk.Settings();
    o.error = SaveWithTheProgram(o.path, o.width, o.height, tape);
    const std::optional<std::string> program = BytesIfAny(o.path);
    EXPECT_TRUE(filled());
    SaveByThePlatform(o.path, o.width, o.height);
    o.platformFull = BytesIfAny(o.path);
    o.platformFullRead = BothRead(o.path);
    disk.Clear();
    SaveByThePlatform(files.platform, o.width, o.height);
    if (program)
        EXPECT_TRUE(WriteWholeFile(SystemFileSystem(), files.program, *program));
    else
        DeleteFileW(Wide(files.program).c_str());
}

// What the platform's reader read before, and the file once the platform has rewritten it as many
// times as its own save did, without a change; what its readers read after that save.
void ReadBeforeAndAfter(WineObservation& o, const Sample& sample, const ObservedFiles& files)
{
    if (!sample.missing) {
        o.readBefore = ReadByThePlatform(files.rewritten);
        RewriteByThePlatform(files.rewritten, o.rounds);
        o.rewritten = ReadBytes(files.rewritten);
    }
    MakeOld(files.platform);
    o.platformRead = BothRead(files.platform);
    o.readAfter = ReadByThePlatform(files.platform);
    if (!o.error && o.oddUtf16)
        o.programRead = BothRead(files.program);
}

} // namespace

std::size_t PlatformRunner::CutsOf(const Sample& sample)
{
    const ObservedFiles files(folder_, ++files_);
    WineObservation o;
    DrawSize(o, sample, std::nullopt, files.platform);
    SaveByThePlatform(files.platform, o.width, o.height);
    const std::size_t before = sample.Bytes().size(), after = BytesIfAny(files.platform).value_or("").size();
    return after > before ? (after - before) / UnitOf(sample) : 0;
}

WineObservation PlatformRunner::Observe(Sample sample, const std::optional<ScreenSize>& size, SaveTape* tape,
                                        std::optional<std::size_t> cut)
{
    const ObservedFiles files(folder_, ++files_);
    WineObservation o;
    DrawSize(o, sample, size, files.platform);
    o.fullDisk = sample.kind == Kind::FullDisk && disk_.Here();
    if (o.fullDisk) {
        SizeTheCut(sample, o, files.platform, cut);
        PlaceFile(files.platform, sample, sample.Bytes());
    }
    const std::string bytes = sample.Bytes();
    if (!sample.missing)
        o.before = bytes;
    o.oddUtf16 = !sample.oddByte.empty();
    o.videoDuplicateLast = sample.shape && sample.shape->cut == CutTo::LastLine;
    PlaceFile(files.program, sample, bytes);
    PlaceFile(files.rewritten, sample, bytes);

    if (o.fullDisk) {
        SaveOnTheFullDisk(o, disk_, bytes, files, tape);
    } else {
        o.path = files.program;
        o.error = SaveWithTheProgram(files.program, o.width, o.height, tape);
        PlaceFile(files.platform, sample, bytes);
    }
    o.program = BytesIfAny(files.program);
    if (o.fullDisk) {
        PlaceFile(files.spare, sample, bytes);
        o.rounds = SaveByThePlatform(files.spare, o.width, o.height);
    } else {
        o.rounds = SaveByThePlatform(files.platform, o.width, o.height);
    }
    o.platform = ReadBytes(files.platform);
    ReadBeforeAndAfter(o, sample, files);
    return o;
}

} // namespace proof
