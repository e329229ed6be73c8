// The tests' model of Wine's profile functions, on the in-memory file system of MemoryFiles.h.
#pragma once

#include "IniFiles.h"
#include "MemoryFiles.h"
#include "TextRules.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Wine's profile functions, modelled from Wine's rules (its kernel32/profile.c, read, never
// copied, and checked against Wine itself by the generated files of ModelDifferentialTest) by
// code of the test's own, never the program's, so that where the two disagree a test fails:
// - reading: a UTF-8 mark (where `readsUtf8Mark`) or a UTF-16 mark sets the encoding, else the
//   bytes are in Wine's ANSI code page, 1252 (rules::Cp1252Units); UTF-8 is decoded as Wine decodes
//   it (Decoded below); lines end at any run of CR and LF; blanks are 09-0D, 1A and 20, trimmed
//   round lines, section names, keys and values; "[name]" up to the last ']' opens a section;
//   names and values are kept whole, NULs and all, and compared and written up to their first
//   NUL; a key with an empty name right after one whose name is empty or starts with a NUL is
//   dropped;
// - lookups: names without letter case, the first section and the first key of a name win;
//   SectionLines leaves out comments (';');
// - writing: the whole file anew, in its encoding, CRLF, no blank lines, the header of a section
//   without a name left out, a missing key appended to its section and a missing section to
//   the file; CREATE_ALWAYS, one write per section, write errors ignored, success reported;
//   the same value again writes nothing;
// - a file just written is read anew by the next call (Wine trusts its copy only of a file older
//   than rules::kWineTrustsItsCopyAfter), so two writes are two rounds of reading and rewriting;
//   a change that could not be written is kept and answers reads until Flush writes it, as Wine's
//   cache does.
// Every call counts as one operation of MemoryFiles: failing, it acts as an unreadable file or
// a refused write; falling short, a read gives half of what it should.
class WineProfile : public ProfileFunctions {
public:
    explicit WineProfile(MemoryFiles& files, bool readsUtf8Mark = true) : files_(files), readsUtf8Mark_(readsUtf8Mark) {}

    bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& fileName) override
    {
        const Fault fault = files_.Next();
        if (fault == Fault::Fail)
            return false;
        Tree tree = Current(fileName);
        std::u16string text = rules::Utf16(value);
        text.erase(0, std::min(text.find_first_not_of(rules::kWineBlanks), text.size()));
        Key& slot = Slot(tree, rules::Utf16(section), rules::Utf16(key));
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
        if (const Section* found = tree ? Find(*tree, rules::Utf16(section)) : nullptr) {
            for (const Key& k : found->keys) {
                if (Same(CutAtNul(k.name), rules::Utf16(key)))
                    return k.value ? rules::Utf8(CutAtNul(*k.value)) : fallback;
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
                    names.push_back(rules::Utf8(CutAtNul(section.name)));
            }
        }
        return Halved(names);
    }

    std::vector<std::string> SectionLines(const std::string& section, const std::string& fileName) override
    {
        std::vector<std::string> lines;
        const std::optional<Tree> tree = Readable(fileName);
        if (const Section* found = tree ? Find(*tree, rules::Utf16(section)) : nullptr) {
            for (const Key& k : found->keys) {
                const std::u16string name = CutAtNul(k.name);
                if (name.empty() && !k.value)
                    continue;
                if (!name.empty() && name[0] == u';')
                    continue;
                lines.push_back(rules::Utf8(k.value ? name + u"=" + CutAtNul(*k.value) : name));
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

    static bool Same(std::u16string_view a, std::u16string_view b) { return rules::SameName(a, b); }
    static std::u16string CutAtNul(std::u16string_view text) { return std::u16string(text.substr(0, text.find(u'\0'))); }

    // Wine's UTF-8 decoder, from the well-formed ranges of the Unicode standard and Wine's ways
    // with what falls outside them: too few bytes left for a sequence make one U+FFFD of all the
    // rest; a second byte that is a continuation byte but outside its lead's range is taken into
    // the U+FFFD; any other byte that breaks a sequence is left for the next.
    static std::u16string Decoded(std::string_view bytes)
    {
        std::u16string out;
        for (std::size_t i = 0; i < bytes.size();)
            i = DecodedAt(bytes, i, out);
        return out;
    }

    struct Lead {
        unsigned char first, last;
        int follow;
        unsigned char low, high; // of the second byte
    };
    static constexpr Lead kLeads[] = {{0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF},
                                      {0xE1, 0xEC, 2, 0x80, 0xBF}, {0xED, 0xED, 2, 0x80, 0x9F},
                                      {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
                                      {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F}};

    // The character or U+FFFD that starts at byte i, added to `out`; where the next one starts.
    static std::size_t DecodedAt(std::string_view bytes, std::size_t i, std::u16string& out)
    {
        const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
        const auto continuation = [](unsigned char b) { return b >= 0x80 && b <= 0xBF; };
        const unsigned char b = at(i);
        const Lead* lead = nullptr;
        for (const Lead& l : kLeads) {
            if (b >= l.first && b <= l.last)
                lead = &l;
        }
        if (b < 0x80) {
            out += char16_t(b);
            return i + 1;
        }
        if (!lead) {
            out += u'\xFFFD';
            return i + 1;
        }
        if (bytes.size() - i - 1 < static_cast<std::size_t>(lead->follow)) {
            out += u'\xFFFD';
            return bytes.size();
        }
        const unsigned char second = at(i + 1);
        if (!continuation(second)) {
            out += u'\xFFFD';
            return i + 1;
        }
        if (second < lead->low || second > lead->high) {
            out += u'\xFFFD';
            return i + 2;
        }
        std::size_t taken = 2;
        while (taken <= static_cast<std::size_t>(lead->follow) && continuation(at(i + taken)))
            ++taken;
        if (taken <= static_cast<std::size_t>(lead->follow)) {
            out += u'\xFFFD';
            return i + taken;
        }
        char32_t c = b & (lead->follow == 1 ? 0x1F : lead->follow == 2 ? 0x0F : 0x07);
        for (std::size_t k = 1; k < taken; ++k)
            c = c << 6 | (at(i + k) & 0x3F);
        if (c >= 0x10000)
            out += {char16_t(0xD7C0 + (c >> 10)), char16_t(0xDC00 | (c & 0x3FF))};
        else
            out += char16_t(c);
        return i + taken;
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
        const std::string_view all(bytes);
        if (readsUtf8Mark_ && all.starts_with(rules::kUtf8Mark)) {
            tree.encoding = Encoding::Utf8;
            text = Decoded(all.substr(rules::kUtf8Mark.size()));
        } else if (all.starts_with(rules::kUtf16LeMark) || all.starts_with(rules::kUtf16BeMark)) {
            tree.encoding = all.starts_with(rules::kUtf16LeMark) ? Encoding::Utf16Le : Encoding::Utf16Be;
            const std::string_view units = all.substr(rules::kUtf16LeMark.size());
            text = rules::Utf16Units(units, tree.encoding == Encoding::Utf16Le);
            if (units.size() % 2) // an odd last byte: the platform reads it with what lies beyond, here a zero
                text += char16_t(static_cast<unsigned char>(units.back()));
        } else {
            text = rules::Cp1252Units(all);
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
            const std::u16string_view line =
                rules::WineTrimmedView(std::u16string_view(text).substr(start, end - start));
            if (line.empty())
                continue;
            const std::size_t close = line.find_last_of(u']');
            if (line[0] == u'[' && close != std::u16string_view::npos) {
                const std::u16string_view name = rules::WineTrimmedView(line.substr(1, close - 1));
                tree.sections.push_back(Section{std::u16string(name), {}});
                previous = nullptr;
                continue;
            }
            // The line is trimmed: the name has no blank before it, the value none after it.
            const std::size_t equals = line.find(u'=');
            const std::u16string_view name = rules::WineTrimmedView(line.substr(0, equals));
            if (!name.empty() || !previous || (!previous->name.empty() && previous->name[0] != u'\0')) {
                Key key{std::u16string(name), std::nullopt};
                if (equals != std::u16string_view::npos)
                    key.value = std::u16string(rules::WineTrimmedView(line.substr(equals + 1)));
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
        const bool little = tree.encoding == Encoding::Utf16Le;
        std::vector<std::string> out{std::string(tree.encoding == Encoding::Utf8 ? rules::kUtf8Mark
                                                 : tree.encoding == Encoding::Ansi ? std::string_view()
                                                 : little                          ? rules::kUtf16LeMark
                                                                                   : rules::kUtf16BeMark)};
        for (const std::u16string& piece : pieces) {
            out.push_back(tree.encoding == Encoding::Ansi   ? rules::Cp1252Bytes(piece)
                          : tree.encoding == Encoding::Utf8 ? rules::Utf8(piece)
                                                            : rules::Utf16Bytes(piece, little));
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
