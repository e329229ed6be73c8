/*
 * Stores records of saves in a binary file, reads them back and judges them by playing the save
 * again. The file is a magic text followed by chunks: a shared text, a record, or a mark that
 * forgets the shared texts. Writer and reader number the shared texts alike by counting their
 * chunks, so a text's chunk must come before the first record that refers to it. Encoding and
 * decoding mirror each other and both walk the Fields lists, with no field names or type marks in
 * the bytes. Judging replays the save against the record's tape and puts its outcome into a copy
 * of the recorded observation.
 */
#include "Records.h"

#include "AllOrNothing.h"
#include "TextRules.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <tuple>
#include <utility>

namespace proof {

namespace {

// The reader compares this text whole, so changing it makes files written with another text
// refused. It has to change whenever the encoding or the order of the fields does.
constexpr char kMagic[] = "tolvimar records 3\n";
constexpr std::size_t kShared = 64; // texts this long or longer are kept once

// The writer keeps only this number, not the text: it is the key for shared texts and for records
// already written.
std::uint64_t Fingerprint(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a, and the length
    // Taken as unsigned char, a byte of 0x80 or more is not sign-extended into the upper bits of
    // the hash.
    for (unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    return hash ^ (static_cast<std::uint64_t>(text.size()) * 0x9E3779B97F4A7C15ull);
}

} // namespace

// A record's fields in order, each a tagged length and its bytes, or a shared text's number.
class RecordOut {
public:
    explicit RecordOut(RecordWriter& writer) : writer_(writer) {}
    std::string bytes;

    // Seven bits to a byte, lowest first, with the high bit set while more follow: 300 becomes
    // 0xAC 0x02. The loop runs at least once, so zero still takes one byte.
    void Number(std::uint64_t n)
    {
        do {
            bytes += static_cast<char>((n & 0x7F) | (n > 0x7F ? 0x80 : 0));
            n >>= 7;
        } while (n);
    }
    void Put(bool b) { Number(b); }
    // Through 32 bits, -1 becomes 4294967295 and takes five bytes; extended to 64 bits it would
    // take ten. The reader casts back the same way.
    void Put(int n) { Number(static_cast<std::uint32_t>(n)); }
    void Put(unsigned n) { Number(n); }
    void Put(const std::string& text)
    {
        // A text of 63 bytes is written in place after tag 0 and its size; one of 64 becomes tag 1
        // and a number.
        if (text.size() >= kShared) {
            Number(1);
            // This may write the text's own chunk to the file at once, while the record's bytes
            // are still being gathered here. That is what puts the text ahead of the record.
            Number(writer_.Blob(text));
        } else {
            Number(0);
            Number(text.size());
            bytes += text;
        }
    }
    void Put(const std::u16string& text) { Put(rules::Utf16Bytes(text)); }
    template <class T>
    void Put(const std::optional<T>& value)
    {
        Put(value.has_value());
        if (value)
            Put(*value);
    }
    template <class T>
    void Put(const std::vector<T>& values)
    {
        Number(values.size());
        for (const T& value : values)
            Put(value);
    }
    template <class A, class B>
    void Put(const std::pair<A, B>& pair)
    {
        Put(pair.first);
        Put(pair.second);
    }
    template <class E>
    requires std::is_enum_v<E>
    void Put(E e) { Number(static_cast<std::uint64_t>(e)); }

    template <class T>
    requires HasFields<const T>
    void Put(const T& fields)
    {
        // The comma fold runs from left to right, so the bytes follow the order of the list.
        std::apply([this](const auto&... field) { (Put(field), ...); }, Fields(fields));
    }

private:
    RecordWriter& writer_;
};

namespace {

// Reads what RecordOut wrote, overload for overload. A failure clears good and nothing sets it
// again, so the caller checks once at the end; values read after a failure mean nothing. It keeps
// a view and a reference, so the bytes and the texts must outlive it.
class RecordIn {
public:
    RecordIn(std::string_view bytes, const std::vector<std::string>& blobs) : bytes_(bytes), blobs_(blobs) {}
    bool good = true;

    std::uint64_t Number()
    {
        std::uint64_t n = 0;
        // Shifts run from 0 to 63, which allows ten bytes, enough for 64 bits. If the tenth still
        // says that more follow, the number is broken.
        for (int shift = 0; shift < 64; shift += 7) {
            if (bytes_.empty()) {
                good = false;
                return 0;
            }
            const auto c = static_cast<unsigned char>(bytes_.front());
            bytes_.remove_prefix(1);
            n |= static_cast<std::uint64_t>(c & 0x7F) << shift;
            if (!(c & 0x80))
                return n;
        }
        good = false;
        return 0;
    }
    void Get(bool& b) { b = Number() != 0; }
    void Get(int& n) { n = static_cast<int>(static_cast<std::uint32_t>(Number())); }
    void Get(unsigned& n) { n = static_cast<unsigned>(Number()); }
    void Get(std::string& text)
    {
        if (Number() == 1) {
            const std::uint64_t id = Number();
            // The number counts the text chunks since the start of the file or the last
            // forgetting, so it must lie below the texts held now.
            if (id < blobs_.size())
                text = blobs_[id];
            else
                good = false;
            return;
        }
        const std::uint64_t size = Number();
        // Checked before the view is cut, because removing more than it holds is undefined.
        if (size > bytes_.size()) {
            good = false;
            return;
        }
        text.assign(bytes_.substr(0, size));
        bytes_.remove_prefix(size);
    }
    void Get(std::u16string& text)
    {
        std::string bytes;
        Get(bytes);
        text = rules::Utf16Units(bytes);
    }
    template <class T>
    void Get(std::optional<T>& value)
    {
        bool has = false;
        Get(has);
        // An optional written as empty must also clear what the field held before.
        value.reset();
        if (has)
            Get(value.emplace());
    }
    template <class T>
    void Get(std::vector<T>& values)
    {
        const std::uint64_t size = Number();
        values.clear();
        // A broken count may be huge; testing good ends the loop once an element fails to read, at
        // the latest soon after the bytes run out.
        for (std::uint64_t i = 0; i < size && good; ++i)
            Get(values.emplace_back());
    }
    template <class A, class B>
    void Get(std::pair<A, B>& pair)
    {
        Get(pair.first);
        Get(pair.second);
    }
    template <class E>
    requires std::is_enum_v<E>
    void Get(E& e) { e = static_cast<E>(Number()); }

    template <class T>
    requires HasFields<T>
    void Get(T& fields)
    {
        std::apply([this](auto&... field) { (Get(field), ...); }, Fields(fields));
    }

private:
    std::string_view bytes_;
    const std::vector<std::string>& blobs_;
};

void Chunk(std::ofstream& out, char kind, std::string_view bytes)
{
    // The size goes out lowest byte first whatever the machine's own order: 300 is 2C 01 00 00.
    // Next puts it together the same way.
    const auto size = static_cast<std::uint32_t>(bytes.size());
    char head[5] = {kind, static_cast<char>(size), static_cast<char>(size >> 8), static_cast<char>(size >> 16),
                    static_cast<char>(size >> 24)};
    out.write(head, 5);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The key reader's value in the file as the tape holds it, where the save asked it there.
std::optional<std::string> ReadOnTape(const SaveTape& tape, const std::optional<std::string>& file, const char* key)
{
    // Bytes the tape never held give -1, which matches no recorded call, so the result is empty.
    const int state = tape.StateOf(file);
    for (const TapeCall& call : tape.calls) {
        if (call.op == TapeCall::Op::Read && call.before == state && call.section == "Video" && call.key == key)
            return call.text;
    }
    return std::nullopt;
}

} // namespace

// Binary mode keeps line ends and sizes exact on Windows, where text mode would turn each newline
// into two bytes.
RecordWriter::RecordWriter(const std::string& path) : out_(path, std::ios::binary | std::ios::trunc)
{
    out_.write(kMagic, sizeof kMagic - 1);
}

std::uint32_t RecordWriter::Blob(const std::string& text)
{
    // The number is the count of texts before this one is added: 0 for the first, 1 for the next.
    // The reader gets the same numbers by appending each text chunk to its list.
    const auto [at, added] = blobs_.try_emplace(Fingerprint(text), static_cast<std::uint32_t>(blobs_.size()));
    if (added)
        Chunk(out_, 'B', text);
    return at->second;
}

void RecordWriter::Write(const SaveRecord& record)
{
    RecordOut fields(*this);
    // Must come before the record's chunk: encoding sends out the new shared texts it refers to.
    fields.Put(record);
    Chunk(out_, 'R', fields.bytes);
}

bool RecordWriter::WriteUnlessAlike(const SaveRecord& record)
{
    // Source, replay, seed and verdict are left out of the comparison. Equal texts have equal
    // numbers until Forget, so records that hold alike encode alike. Texts first met here are
    // written even if the record is then left out, and later records may refer to them.
    RecordOut what(*this);
    what.Put(record.tape), what.Put(record.wine), what.Put(record.windows);
    // Only this method fills the set, so a record passed straight to Write does not make a later
    // one count as alike.
    if (!written_.insert(Fingerprint(what.bytes)).second)
        return false;
    Write(record);
    return true;
}

void RecordWriter::Forget()
{
    // Both sets go together: numbering restarts at 0, and the fingerprints of written records
    // cover bytes that hold the old numbers. The chunk makes the reader drop its texts at the same
    // point.
    blobs_.clear();
    written_.clear();
    Chunk(out_, 'F', "");
}

RecordReader::RecordReader(const std::string& path) : in_(path, std::ios::binary)
{
    std::string magic(sizeof kMagic - 1, '\0');
    // A file too short for the magic fails here as well, and Next then returns false at once.
    good_ = in_.read(magic.data(), static_cast<std::streamsize>(magic.size())) && magic == kMagic;
}

// Takes in text and forget chunks until it meets a record. Where decoding fails it returns false,
// and the record may be partly filled.
bool RecordReader::Next(SaveRecord& record, bool decode)
{
    while (good_) {
        unsigned char head[5];
        if (!in_.read(reinterpret_cast<char*>(head), 5)) {
            good_ = in_.gcount() == 0; // the end, unless it ends inside a chunk's head
            return false;
        }
        // The cast keeps a top byte of 0x80 or more from being shifted into the sign bit of an
        // int.
        const std::uint32_t size = head[1] | head[2] << 8 | head[3] << 16 | static_cast<std::uint32_t>(head[4]) << 24;
        std::string bytes(size, '\0');
        if (!in_.read(bytes.data(), size)) {
            good_ = false;
            return false;
        }
        switch (head[0]) {
        case 'B':
            // Texts are kept even when records are passed over, since a later decoded record may
            // refer to them.
            blobs_.push_back(std::move(bytes));
            break;
        case 'F':
            blobs_.clear();
            break;
        case 'R': {
            if (!decode)
                return true;
            RecordIn fields(bytes, blobs_);
            record = SaveRecord();
            fields.Get(record);
            good_ = fields.good;
            return good_;
        }
        default:
            good_ = false;
        }
    }
    return false;
}

std::string RecordsFolder()
{
    const char* folder = std::getenv("TOLVIMAR_RECORDS");
    if (!folder || !*folder)
        return "";
#ifdef _WIN32
    // A folder of /tmp/r becomes Z:/tmp/r; a path that does not begin with a slash is returned as
    // it stands.
    if (*folder == '/')
        return std::string("Z:") + folder;
#endif
    return folder;
}

bool WriteOneRecord(const std::string& path, const SaveRecord& record)
{
    RecordWriter writer(path);
    writer.Write(record);
    return writer.Good();
}

namespace {

// What the record's save was asked to do, and the file it started from.
struct Save {
    // References into the record, which must outlive this.
    const std::string &path, &width, &height;
    const std::optional<std::string>& before;
};

// The Wine observation is taken when present; otherwise the Windows one is dereferenced, so a
// record to be judged must hold at least one.
Save SavedAs(const SaveRecord& r)
{
    return r.wine ? Save{r.wine->path, r.wine->width, r.wine->height, r.wine->before}
                  : Save{r.windows->path, r.windows->width, r.windows->height, r.windows->before};
}

// A refused save played again with its put-back going wrong: each operation of the file system
// after the profile functions' last call failing, or reporting done for less than it did, once;
// and all of them failing. The program must say that it could not put the file back, or have put
// it back after all. Done for small files, one in eight by seed: the put-back does not look at what
// the file holds.
std::optional<Verdict> PutBackFault(const SaveRecord& record, const Replayed& refused, const std::string& path,
                                    const std::string& width, const std::string& height,
                                    const std::optional<std::string>& before)
{
    if (record.seed % 8 != 0 || before.value_or("").size() > 16384)
        return std::nullopt;
    struct Wrong {
        int at;
        ::Fault fault;
        bool lasting;
    };
    // Operations up to operationsAsked came before the last profile call. If that is 5 of 7, the
    // list holds a lasting failure from 6, then a failure and a short one at each of 6 and 7: five
    // replays.
    std::vector<Wrong> wrongs{{refused.operationsAsked + 1, ::Fault::Fail, true}};
    for (int at = refused.operationsAsked + 1; at <= refused.operations; ++at)
        wrongs.insert(wrongs.end(), {{at, ::Fault::Fail, false}, {at, ::Fault::Short, false}});
    for (const Wrong& wrong : wrongs) {
        const Replayed again = ReplaySave(record.tape, path, width, height, wrong.at, wrong.fault, wrong.lasting);
        const std::string how = std::string(wrong.fault == ::Fault::Fail ? "failing" : "falling short") + " at operation " +
                                std::to_string(wrong.at) + (wrong.lasting ? " and after" : "");
        // No error means the program reported a save, although the plain replay of the same record
        // refused it.
        if (!again.error)
            return Fault(Verdict(), "saved, where its put-back was going wrong", " (" + how + ")");
        if (const std::string broken = RefusalBroken(*again.error, path, before.has_value(), again.file == before, true);
            !broken.empty())
            return Fault(Verdict(), "with its put-back going wrong, " + broken,
                         " (" + how + "): \"" + *again.error + "\"\n  now: " + ShownFile(again.file));
    }
    return std::nullopt;
}

} // namespace

namespace {

// The record's verdict on its save as played again: what the save left and said, judged against
// what the platform's writer and reader did where it was recorded.
Verdict JudgedAsPlayed(const SaveRecord& record, const Replayed& replayed)
{
    if (record.wine) {
        // Only the copy takes the replayed file and message; what the platform's writer and reader
        // did stays as recorded.
        WineObservation o = *record.wine;
        o.program = replayed.file;
        o.error = replayed.error;
        // The values read from the saved file are looked up again, because the file replayed may
        // not be the one recorded. A "?" stands where the tape has no such reading.
        if (o.oddUtf16 && !o.error) {
            o.programRead = {rules::Utf16(ReadOnTape(record.tape, o.program, "ScreenWidth").value_or("?")),
                             rules::Utf16(ReadOnTape(record.tape, o.program, "ScreenHeight").value_or("?"))};
        }
        return JudgeWineSave(o);
    }
    WindowsObservation o = *record.windows;
    o.program = replayed.file;
    o.error = replayed.error;
    return JudgeWindowsSave(o);
}

} // namespace

Verdict JudgeRecord(const SaveRecord& record, bool& unanswered)
{
    const auto& [path, width, height, before] = SavedAs(record);
    const Replayed replayed = ReplaySave(record.tape, path, width, height);
    unanswered = replayed.unanswered;
    const Verdict verdict = JudgedAsPlayed(record, replayed);
    // The put-back is tried only for a refusal that was judged good and fully answered by the
    // tape; otherwise the replay ended for another reason or already has its fault.
    if (!verdict.fault && replayed.error && !unanswered) {
        if (std::optional<Verdict> fault = PutBackFault(record, replayed, path, width, height, before)) {
            // The fault was built on a blank Verdict, so what the plain replay found is carried
            // over.
            fault->saved = verdict.saved;
            fault->demanded = verdict.demanded;
            return *fault;
        }
    }
    return verdict;
}

bool ReplaysAsRecorded(const SaveRecord& record)
{
    const auto& [path, width, height, before] = SavedAs(record);
    const Replayed replayed = ReplaySave(record.tape, path, width, height);
    const auto& [program, error] = record.wine ? std::tie(record.wine->program, record.wine->error)
                                               : std::tie(record.windows->program, record.windows->error);
    // The verdict's presence is tested before it is dereferenced. The comparison uses the plain
    // judgement, without the put-back replays that JudgeRecord adds.
    return !replayed.unanswered && replayed.file == program && replayed.error == error && record.verdict &&
           SameFields(JudgedAsPlayed(record, replayed), *record.verdict);
}

} // namespace proof
