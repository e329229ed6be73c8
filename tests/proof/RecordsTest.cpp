// The tape and the records: a save recorded against the Windows model plays again alike from its
// record, natively; a save that asks what its tape does not hold is told apart; a broken file of
// records is refused.
#include "MemoryFiles.h"
#include "Records.h"
#include "SaveTape.h"
#include "SaveCall.h"
#include "SysUtils.h"
#include "WindowsProfile.h"
#include "WineProfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <type_traits>

namespace {

const std::string kPath = proof::kWindowsPath;

// The program's save of `before` on the model, recorded.
proof::SaveRecord Recorded(ProfileFunctions& model, MemoryFiles& files, const std::string& before, const char* width,
                           const char* height)
{
    files.files[kPath] = before;
    proof::SaveRecord record{"windows", "by hand", 7};
    proof::RecordingProfile recording(model, files, kPath);
    proof::WindowsObservation o;
    o.width = width;
    o.height = height;
    o.before = o.writer = o.roomyWriter = before;
    o.error = SaveAndKeepMessage(kPath, width, height, recording, files);
    o.program = files.files.count(kPath) ? std::optional(files.files[kPath]) : std::nullopt;
    record.tape = recording.Tape();
    record.windows = o;
    record.verdict = proof::JudgeWindowsSave(o);
    return record;
}

std::string Scratch(const char* name) { return ::testing::TempDir() + name; }

// Gives every field of a record a value unlike its default and unlike every other field's: long
// texts among them, which a file of records keeps once.
class EveryField {
public:
    template <class T>
    void Fill(T& field)
    {
        ++n_;
        if constexpr (proof::HasFields<T>) {
            std::apply([this](auto&... each) { (Fill(each), ...); }, proof::Fields(field));
        } else if constexpr (proof::IsOptional<T>::value) {
            Fill(field.emplace());
        } else if constexpr (proof::IsVector<T>::value) {
            Fill(field.emplace_back());
            Fill(field.emplace_back());
        } else if constexpr (proof::IsPair<T>::value) {
            Fill(field.first);
            Fill(field.second);
        } else {
            const T was = field;
            Leaf(field);
            EXPECT_NE(field, was) << "field " << n_ << " keeps its default";
        }
    }

private:
    template <class T>
    void Leaf(T& field)
    {
        if constexpr (std::is_same_v<T, bool>)
            field = !field;
        else if constexpr (std::is_enum_v<T>)
            field = static_cast<T>(static_cast<std::underlying_type_t<T>>(field) == 0 ? 1 : 0);
        else if constexpr (std::is_integral_v<T>)
            field += static_cast<T>(n_);
        else if constexpr (std::is_same_v<T, std::string>)
            field = "field " + std::to_string(n_) + std::string(n_ % 3 ? 0 : 100, 'x');
        else
            field = u"field \u00e9 " + std::u16string(n_ % 3 ? 1 : 100, static_cast<char16_t>(u'a' + n_ % 26));
    }

    int n_ = 0;
};

TEST(Records, ASaveRecordedPlaysAgainAlikeFromItsTapeAlone)
{
    MemoryFiles files;
    WindowsProfile windows(files, AllWindowsVariants().front());
    const proof::SaveRecord kept = Recorded(windows, files, "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n", "1024", "768");
    ASSERT_FALSE(kept.windows->error);
    EXPECT_TRUE(proof::ReplaysAsRecorded(kept));

    MemoryFiles wineFiles;
    WineProfile wine(wineFiles);
    // A file the save refuses: a NUL ends a name, and the rewrite takes what followed it.
    const proof::SaveRecord refused = Recorded(wine, wineFiles, std::string("[Video]\r\nScreenWidth=800\r\n[A\0b]\r\nk=1\r\n", 36), "1024", "768");
    EXPECT_TRUE(proof::ReplaysAsRecorded(refused));

    // Replayed at another size, the save asks for writes the tape never saw.
    // Judged otherwise where it was recorded, or with no verdict kept, it is not as recorded.
    proof::SaveRecord judgedOtherwise = kept;
    judgedOtherwise.verdict->demanded = !judgedOtherwise.verdict->demanded;
    EXPECT_FALSE(proof::ReplaysAsRecorded(judgedOtherwise));
    judgedOtherwise.verdict.reset();
    EXPECT_FALSE(proof::ReplaysAsRecorded(judgedOtherwise));

    proof::SaveRecord other = kept;
    other.windows->width = "1600";
    bool unanswered = false;
    proof::JudgeRecord(other, unanswered);
    EXPECT_TRUE(unanswered);
}

TEST(Records, AFileOfRecordsReadsBackAsWrittenWithItsTextsKeptOnce)
{
    MemoryFiles files;
    WindowsProfile windows(files, AllWindowsVariants().front());
    const std::string big = "[Video]\r\nScreenWidth=800\r\n;" + std::string(5000, 'x') + "\r\n";
    const proof::SaveRecord first = Recorded(windows, files, big, "1024", "768");
    const proof::SaveRecord second = Recorded(windows, files, big, "640", "480");
    const std::string path = Scratch("records-round-trip.rec");
    {
        proof::RecordWriter writer(path);
        writer.Write(first);
        writer.Write(second);
        ASSERT_TRUE(writer.Good());
    }
    std::ifstream size(path, std::ios::binary | std::ios::ate);
    // Five texts of the file's size (the file before, and after each of the two saves' two writes)
    // and the lines each verdict found lost, the same, in UTF-16: some 35,000 bytes kept once, and
    // 50,000 if the file before and the lost lines were written with each record.
    EXPECT_LT(size.tellg(), 8 * 5000) << "the file's texts are not kept once";

    proof::RecordReader reader(path);
    proof::SaveRecord read;
    for (const proof::SaveRecord* written : {&first, &second}) {
        ASSERT_TRUE(reader.Next(read));
        EXPECT_EQ(read.seed, written->seed);
        EXPECT_EQ(read.tape.states, written->tape.states);
        EXPECT_EQ(read.tape.calls.size(), written->tape.calls.size());
        EXPECT_EQ(read.windows->program, written->windows->program);
        EXPECT_EQ(read.windows->readBefore.sections, written->windows->readBefore.sections);
        EXPECT_TRUE(proof::ReplaysAsRecorded(read));
    }
    EXPECT_FALSE(reader.Next(read));
    EXPECT_TRUE(reader.Good());

    // Cut short, the file is refused, not read as fewer records.
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 3));
    proof::RecordReader cut(path);
    int records = 0;
    while (cut.Next(read))
        ++records;
    EXPECT_LT(records, 2);
    EXPECT_FALSE(cut.Good());
    std::remove(path.c_str());
}

TEST(Records, EveryFieldOfBothKindsOfObservationReadsBackAsWritten)
{
    proof::SaveRecord filled;
    EveryField().Fill(filled);
    ASSERT_TRUE(filled.wine && filled.windows && filled.verdict);
    const std::string path = Scratch("records-every-field.rec");
    {
        proof::RecordWriter writer(path);
        writer.Write(filled);
        writer.Write(proof::SaveRecord());
        ASSERT_TRUE(writer.Good());
    }
    proof::RecordReader reader(path);
    proof::SaveRecord read;
    ASSERT_TRUE(reader.Next(read));
    EXPECT_TRUE(proof::SameFields(read, filled));
    ASSERT_TRUE(reader.Next(read));
    EXPECT_TRUE(proof::SameFields(read, proof::SaveRecord()));
    EXPECT_FALSE(reader.Next(read));
    EXPECT_TRUE(reader.Good());
    std::remove(path.c_str());

    // The comparison reaches the last field of a nested observation.
    proof::SaveRecord changed = filled;
    changed.wine->platformFullRead.height += u"!";
    EXPECT_FALSE(proof::SameFields(changed, filled));
}

} // namespace
