// An in-memory file system whose every operation can be made to fail, outright or by reporting
// success for less than it did, and a model of Wine's profile functions on top of it.
#pragma once

#include "Files.h"
#include "IniFiles.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

enum class Fault { None, Fail, Short };

// UTF-16 from UTF-8 and back, the model's own: an unpaired surrogate travels as its three-byte
// form (WTF-8), as in the program's texts.
inline std::u16string ModelUtf16(std::string_view text)
{
    std::u16string units;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t follow = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t c = follow == 0 ? b : b & (0x3F >> follow);
        for (std::size_t k = 1; k <= follow && i + k < text.size(); ++k)
            c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += follow + 1;
        if (c >= 0x10000)
            units += {char16_t(0xD800 + ((c - 0x10000) >> 10)), char16_t(0xDC00 + ((c - 0x10000) & 0x3FF))};
        else
            units += char16_t(c);
    }
    return units;
}

inline std::string ModelUtf8(std::u16string_view units)
{
    std::string text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (c < 0x80) {
            text += char(c);
        } else if (c < 0x800) {
            text += {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
        } else if (c < 0x10000) {
            text += {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
        } else {
            text += {char(0xF0 | c >> 18), char(0x80 | (c >> 12 & 0x3F)), char(0x80 | (c >> 6 & 0x3F)),
                     char(0x80 | (c & 0x3F))};
        }
    }
    return text;
}

class MemoryFiles final : public FileSystem {
public:
    std::map<std::string, std::string> files; // path to bytes
    std::set<std::string> folders{"C:\\Games\\Sun"};

    // The operation numbered `at` (from 1) fails as `kind`; with `persistent`, so does every later one.
    void Inject(int at, Fault kind, bool persistent = false)
    {
        at_ = at;
        kind_ = kind;
        persistent_ = persistent;
        calls_ = 0;
    }
    int Calls() const { return calls_; }

    // Counts one operation and says how it is to go.
    Fault Next()
    {
        ++calls_;
        return at_ > 0 && (calls_ == at_ || (persistent_ && calls_ > at_)) ? kind_ : Fault::None;
    }

    Opened OpenForReading(const std::string& path, std::unique_ptr<File>& file) override
    {
        if (Next() != Fault::None)
            return Opened::Failed;
        if (!files.count(path))
            return Opened::Missing;
        file = std::make_unique<MemoryFile>(*this, path);
        return Opened::Yes;
    }

    Opened OpenForWriting(const std::string& path, std::unique_ptr<File>& file) override
    {
        if (Next() != Fault::None || !folders.count(path.substr(0, path.rfind('\\'))))
            return Opened::Failed;
        files[path];
        file = std::make_unique<MemoryFile>(*this, path);
        return Opened::Yes;
    }

    bool Remove(const std::string& path) override
    {
        switch (Next()) {
        case Fault::Fail:
            return false;
        case Fault::Short:
            return true; // says so, removes nothing
        case Fault::None:
            break;
        }
        return files.erase(path) == 1;
    }

private:
    class MemoryFile final : public File {
    public:
        MemoryFile(MemoryFiles& owner, std::string path) : owner_(owner), path_(std::move(path)) {}

        bool Size(std::uint64_t& size) override
        {
            const Fault fault = owner_.Next();
            size = Bytes().size();
            if (fault == Fault::Short)
                size /= 2;
            return fault != Fault::Fail;
        }

        bool Read(char* buffer, std::size_t size, std::size_t& done) override
        {
            done = 0;
            const Fault fault = owner_.Next();
            if (fault == Fault::Fail)
                return false;
            if (fault == Fault::Short)
                return true; // an end of file where there is none
            done = std::min(size, Bytes().size() - std::min(position_, Bytes().size()));
            std::copy_n(Bytes().data() + position_, done, buffer);
            position_ += done;
            return true;
        }

        bool Write(const char* data, std::size_t size, std::size_t& done) override
        {
            done = 0;
            const Fault fault = owner_.Next();
            if (fault == Fault::Fail)
                return false;
            // A full disk that says it took everything.
            const std::size_t put = fault == Fault::Short ? size / 2 : size;
            std::string& bytes = Bytes();
            if (bytes.size() < position_ + put)
                bytes.resize(position_ + put);
            std::copy_n(data, put, bytes.begin() + static_cast<std::ptrdiff_t>(position_));
            position_ += put;
            done = size;
            return true;
        }

        bool Truncate() override
        {
            const Fault fault = owner_.Next();
            if (fault == Fault::None)
                Bytes().resize(position_);
            return fault != Fault::Fail;
        }

        bool Flush() override { return owner_.Next() != Fault::Fail; }

    private:
        std::string& Bytes() { return owner_.files[path_]; }

        MemoryFiles& owner_;
        std::string path_;
        std::size_t position_ = 0;
    };

    int at_ = 0;
    Fault kind_ = Fault::None;
    bool persistent_ = false;
    int calls_ = 0;
};

// Wine's profile functions, modelled from Wine's rules (its kernel32/profile.c, read, never
// copied, and checked against Wine itself by the generated files of ProfileDifferentialTest) by
// code of the test's own, never the program's, so that where the two disagree a test fails:
// - reading: a UTF-8 mark (where `readsUtf8Mark`) or a UTF-16 mark sets the encoding, else the
//   bytes are Latin-1; UTF-8 is decoded as Wine decodes it (Decoded below); lines end at any run
//   of CR and LF; blanks are 09-0D, 1A and 20, trimmed round lines, section names, keys and
//   values; "[name]" up to the last ']' opens a section; names and values are kept whole, NULs
//   and all, and compared and written up to their first NUL; a key with an empty name right
//   after one whose name is empty or starts with a NUL is dropped;
// - lookups: names without letter case, the first section and the first key of a name win;
//   SectionLines leaves out comments (';');
// - writing: the whole file anew, in its encoding, CRLF, no blank lines, the header of a section
//   without a name left out, a missing key appended to its section and a missing section to
//   the file; CREATE_ALWAYS, one write per section, write errors ignored, success reported;
//   the same value again writes nothing;
// - a file just written is read anew by the next call (Wine trusts its copy only of a file that
//   is older than two seconds), so two writes are two rounds of reading and rewriting; a change
//   that could not be written is kept and answers reads until Flush writes it, as Wine's cache
//   does.
// Every call counts as one operation of MemoryFiles: failing, it acts as an unreadable file or
// a refused write; falling short, a read gives half of what it should.
class MemoryProfile : public ProfileFunctions {
public:
    explicit MemoryProfile(MemoryFiles& files, bool readsUtf8Mark = true) : files_(files), readsUtf8Mark_(readsUtf8Mark) {}

    bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& fileName) override
    {
        const Fault fault = files_.Next();
        if (fault == Fault::Fail)
            return false;
        Tree tree = Current(fileName);
        std::u16string text = ModelUtf16(value);
        text.erase(0, std::min(text.find_first_not_of(kBlanks), text.size()));
        Key& slot = Slot(tree, ModelUtf16(section), ModelUtf16(key));
        if (slot.value && CutAtNul(*slot.value) == text)
            return true;
        slot.value = text;
        cached_[fileName] = {tree, true};
        return Save(fileName);
    }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback,
                           const std::string& fileName) override
    {
        const std::optional<Tree> tree = Readable(fileName);
        if (const Section* found = tree ? Find(*tree, ModelUtf16(section)) : nullptr) {
            for (const Key& k : found->keys) {
                if (Same(CutAtNul(k.name), ModelUtf16(key)))
                    return k.value ? ModelUtf8(CutAtNul(*k.value)) : fallback;
            }
        }
        return fallback;
    }

    std::vector<std::string> SectionNames(const std::string& fileName) override
    {
        std::vector<std::string> names;
        if (const std::optional<Tree> tree = Readable(fileName)) {
            for (const Section& section : tree->sections) {
                if (!CutAtNul(section.name).empty())
                    names.push_back(ModelUtf8(CutAtNul(section.name)));
            }
        }
        return Halved(names);
    }

    std::vector<std::string> SectionLines(const std::string& section, const std::string& fileName) override
    {
        std::vector<std::string> lines;
        const std::optional<Tree> tree = Readable(fileName);
        if (const Section* found = tree ? Find(*tree, ModelUtf16(section)) : nullptr) {
            for (const Key& k : found->keys) {
                const std::u16string name = CutAtNul(k.name);
                if (name.empty() && !k.value)
                    continue;
                if (!name.empty() && name[0] == u';')
                    continue;
                lines.push_back(ModelUtf8(k.value ? name + u"=" + CutAtNul(*k.value) : name));
            }
        }
        return Halved(lines);
    }

    // A change that could not be written is written now, as Wine does when it lets a file go.
    void Flush(const std::string& fileName) override
    {
        if (files_.Next() != Fault::None || !cached_.count(fileName))
            return;
        if (cached_[fileName].changed)
            Save(fileName);
        cached_.erase(fileName);
    }

    bool ReadsUtf8Mark() const override { return readsUtf8Mark_; }
    bool RewritesWholeFile() const override { return true; }

protected:
    MemoryFiles& files_;

private:
    static constexpr char16_t kBlanks[] = u"\t\n\v\f\r\x1A ";
    enum class Encoding { Ansi, Utf8, Utf16Le, Utf16Be };
    struct Key {
        std::u16string name;
        std::optional<std::u16string> value;
    };
    struct Section {
        std::u16string name;
        std::vector<Key> keys;
    };
    struct Tree {
        Encoding encoding = Encoding::Ansi;
        std::vector<Section> sections{Section{}}; // the first holds what comes before any header
    };

    static bool Blank(char16_t c) { return std::u16string_view(kBlanks).find(c) != std::u16string_view::npos; }
    static bool Same(std::u16string_view a, std::u16string_view b)
    {
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
    }
    static std::u16string CutAtNul(std::u16string_view text) { return std::u16string(text.substr(0, text.find(u'\0'))); }

    // Wine's UTF-8 decoder, from the well-formed ranges of the Unicode standard and Wine's ways
    // with what falls outside them: too few bytes left for a sequence make one U+FFFD of all the
    // rest; a second byte that is a continuation byte but outside its lead's range is taken into
    // the U+FFFD; any other byte that breaks a sequence is left for the next.
    static std::u16string Decoded(std::string_view bytes)
    {
        struct Lead {
            unsigned char first, last;
            int follow;
            unsigned char low, high; // of the second byte
        };
        static constexpr Lead kLeads[] = {{0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF},
                                          {0xE1, 0xEC, 2, 0x80, 0xBF}, {0xED, 0xED, 2, 0x80, 0x9F},
                                          {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
                                          {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F}};
        const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
        const auto continuation = [](unsigned char b) { return b >= 0x80 && b <= 0xBF; };
        std::u16string out;
        std::size_t i = 0;
        while (i < bytes.size()) {
            const unsigned char b = at(i);
            const Lead* lead = nullptr;
            for (const Lead& l : kLeads) {
                if (b >= l.first && b <= l.last)
                    lead = &l;
            }
            if (b < 0x80) {
                out += char16_t(b);
                ++i;
                continue;
            }
            if (!lead) {
                out += u'\xFFFD';
                ++i;
                continue;
            }
            if (bytes.size() - i - 1 < static_cast<std::size_t>(lead->follow)) {
                out += u'\xFFFD';
                break;
            }
            const unsigned char second = at(i + 1);
            if (!continuation(second)) {
                out += u'\xFFFD';
                i += 1;
                continue;
            }
            if (second < lead->low || second > lead->high) {
                out += u'\xFFFD';
                i += 2;
                continue;
            }
            std::size_t taken = 2;
            while (taken <= static_cast<std::size_t>(lead->follow) && continuation(at(i + taken)))
                ++taken;
            if (taken <= static_cast<std::size_t>(lead->follow)) {
                out += u'\xFFFD';
                i += taken;
                continue;
            }
            char32_t c = b & (lead->follow == 1 ? 0x1F : lead->follow == 2 ? 0x0F : 0x07);
            for (std::size_t k = 1; k < taken; ++k)
                c = c << 6 | (at(i + k) & 0x3F);
            if (c >= 0x10000)
                out += {char16_t(0xD7C0 + (c >> 10)), char16_t(0xDC00 | (c & 0x3FF))};
            else
                out += char16_t(c);
            i += taken;
        }
        return out;
    }

    static const Section* Find(const Tree& tree, std::u16string_view name)
    {
        for (const Section& section : tree.sections) {
            if (Same(CutAtNul(section.name), name))
                return &section;
        }
        return nullptr;
    }

    static Key& Slot(Tree& tree, const std::u16string& section, const std::u16string& key)
    {
        for (Section& s : tree.sections) {
            if (!Same(CutAtNul(s.name), section))
                continue;
            for (Key& k : s.keys) {
                if (Same(CutAtNul(k.name), key))
                    return k;
            }
            return s.keys.emplace_back(Key{key, std::nullopt});
        }
        return tree.sections.emplace_back(Section{section, {Key{key, std::nullopt}}}).keys.back();
    }

    Tree Parse(const std::string& bytes) const
    {
        Tree tree;
        std::u16string text;
        std::size_t skip = 0;
        if (readsUtf8Mark_ && bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
            tree.encoding = Encoding::Utf8;
            text = Decoded(std::string_view(bytes).substr(3));
        } else if (bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0) {
            tree.encoding = bytes[0] == '\xFF' ? Encoding::Utf16Le : Encoding::Utf16Be;
            const int high = tree.encoding == Encoding::Utf16Le ? 1 : 0;
            for (skip = 2; skip + 1 < bytes.size(); skip += 2)
                text += char16_t(static_cast<unsigned char>(bytes[skip + high]) << 8 |
                                 static_cast<unsigned char>(bytes[skip + 1 - high]));
            if (skip < bytes.size()) // an odd last byte: the platform reads it with what lies beyond, here a zero
                text += char16_t(static_cast<unsigned char>(bytes[skip]));
        } else {
            for (const char c : bytes)
                text += char16_t(static_cast<unsigned char>(c));
        }

        const Key* previous = nullptr;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t start = at;
            while (at < text.size() && text[at] != u'\r' && text[at] != u'\n')
                ++at;
            std::size_t end = at;
            while (at < text.size() && (text[at] == u'\r' || text[at] == u'\n'))
                ++at;
            while (start < end && Blank(text[start]))
                ++start;
            while (end > start && Blank(text[end - 1]))
                --end;
            if (start == end)
                continue;
            const std::u16string_view line(text.data() + start, end - start);
            const std::size_t close = line.find_last_of(u']');
            if (line[0] == u'[' && close != std::u16string_view::npos) {
                std::u16string_view name = line.substr(1, close - 1);
                while (!name.empty() && Blank(name.front()))
                    name.remove_prefix(1);
                while (!name.empty() && Blank(name.back()))
                    name.remove_suffix(1);
                tree.sections.push_back(Section{std::u16string(name), {}});
                previous = nullptr;
                continue;
            }
            const std::size_t equals = line.find(u'=');
            std::u16string_view name = line.substr(0, equals);
            while (!name.empty() && Blank(name.back()))
                name.remove_suffix(1);
            if (!name.empty() || !previous || (!previous->name.empty() && previous->name[0] != u'\0')) {
                Key key{std::u16string(name), std::nullopt};
                if (equals != std::u16string_view::npos) {
                    std::u16string_view value = line.substr(equals + 1);
                    while (!value.empty() && Blank(value.front()))
                        value.remove_prefix(1);
                    key.value = std::u16string(value);
                }
                previous = &tree.sections.back().keys.emplace_back(std::move(key));
            }
        }
        return tree;
    }

    // The file's bytes as Wine writes them: the mark, then one piece per section.
    static std::vector<std::string> Written(const Tree& tree)
    {
        std::vector<std::u16string> pieces;
        for (const Section& section : tree.sections) {
            std::u16string piece;
            if (const std::u16string name = CutAtNul(section.name); !name.empty())
                piece.append(u"[").append(name).append(u"]\r\n");
            for (const Key& key : section.keys)
                piece += (key.value ? CutAtNul(key.name) + u"=" + CutAtNul(*key.value) : CutAtNul(key.name)) + u"\r\n";
            pieces.push_back(piece);
        }
        std::vector<std::string> out{""};
        switch (tree.encoding) {
        case Encoding::Ansi:
            break;
        case Encoding::Utf8:
            out[0] = "\xEF\xBB\xBF";
            break;
        case Encoding::Utf16Le:
            out[0] = "\xFF\xFE";
            break;
        case Encoding::Utf16Be:
            out[0] = "\xFE\xFF";
            break;
        }
        for (const std::u16string& piece : pieces) {
            std::string bytes;
            for (const char16_t c : piece) {
                switch (tree.encoding) {
                case Encoding::Ansi:
                    bytes += c < 0x100 ? char(c) : '?';
                    break;
                case Encoding::Utf8:
                    break;
                case Encoding::Utf16Le:
                    bytes += {char(c & 0xFF), char(c >> 8)};
                    break;
                case Encoding::Utf16Be:
                    bytes += {char(c >> 8), char(c & 0xFF)};
                    break;
                }
            }
            out.push_back(tree.encoding == Encoding::Utf8 ? ModelUtf8(piece) : bytes);
        }
        return out;
    }

    bool Save(const std::string& fileName)
    {
        std::unique_ptr<FileSystem::File> file;
        if (files_.OpenForWriting(fileName, file) != FileSystem::Opened::Yes)
            return false;
        file->Truncate();
        for (std::string& part : Written(cached_[fileName].tree)) {
            std::size_t done = 0;
            file->Write(part.data(), part.size(), done); // the result goes unread, as in Wine
        }
        cached_.erase(fileName); // the file is new: the next call reads it anew
        return true;
    }

    Tree Current(const std::string& fileName) const
    {
        if (const auto cached = cached_.find(fileName); cached != cached_.end())
            return cached->second.tree;
        const auto found = files_.files.find(fileName);
        return found == files_.files.end() ? Tree{} : Parse(found->second);
    }

    // The file for a read, or nothing when the read fails.
    std::optional<Tree> Readable(const std::string& fileName)
    {
        fault_ = files_.Next();
        if (fault_ == Fault::Fail)
            return std::nullopt;
        return Current(fileName);
    }

    template <class T>
    T Halved(T list) const
    {
        if (fault_ == Fault::Short)
            list.resize(list.size() / 2);
        return list;
    }

    bool readsUtf8Mark_;
    Fault fault_ = Fault::None;
    struct Cached {
        Tree tree;
        bool changed = false; // not yet written
    };
    std::map<std::string, Cached> cached_;
};
