/*
 * Parses the text of a form layout into a tree of objects and reads typed properties back from it.
 * ParseLayout runs a recursive descent over the text: Object calls itself for nested objects, and
 * Value chooses the kind of value by its first character. The typed readers look a property up
 * through Find and use the fallback, or an empty set, when it is absent. A property of the wrong
 * kind throws EReadError rather than falling back.
 */
#include "FormLayout.h"

#include "SysUtils.h"

#include <algorithm>
#include <cctype>

bool LayoutSet::Has(std::string_view member) const
{
    return std::find(members.begin(), members.end(), member) != members.end();
}

const LayoutValue* LayoutObject::Find(std::string_view property) const
{
    // The parser appends properties without looking for duplicates, so the first of two equal
    // names wins here.
    for (const auto& [key, value] : properties) {
        if (key == property)
            return &value;
    }
    return nullptr;
}

namespace {

// Nothing is converted: a quoted string where a number is wanted throws, and the message names the
// property as object.property.
template <class T>
const T& Expect(const LayoutObject& object, std::string_view property, const LayoutValue& value)
{
    if (const T* typed = std::get_if<T>(&value))
        return *typed;
    throw EReadError("Invalid property value " + object.name + "." + std::string(property));
}

} // namespace

long LayoutObject::Integer(std::string_view property, long fallback) const
{
    const LayoutValue* value = Find(property);
    return value ? Expect<long>(*this, property, *value) : fallback;
}

std::string LayoutObject::String(std::string_view property, std::string_view fallback) const
{
    const LayoutValue* value = Find(property);
    return value ? Expect<std::string>(*this, property, *value) : std::string(fallback);
}

std::string LayoutObject::Identifier(std::string_view property, std::string_view fallback) const
{
    const LayoutValue* value = Find(property);
    return value ? Expect<LayoutIdentifier>(*this, property, *value).name : std::string(fallback);
}

bool LayoutObject::Boolean(std::string_view property, bool fallback) const
{
    // Identifier has already refused a quoted 'True' as the wrong kind; the test below refuses
    // other words and other spellings, such as `true`.
    const std::string name = Identifier(property, fallback ? "True" : "False");
    if (name != "True" && name != "False")
        throw EReadError("Invalid property value " + this->name + "." + std::string(property));
    return name == "True";
}

LayoutSet LayoutObject::Set(std::string_view property) const
{
    const LayoutValue* value = Find(property);
    return value ? Expect<LayoutSet>(*this, property, *value) : LayoutSet{};
}

namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    LayoutObject Document()
    {
        LayoutObject root = Object();
        SkipSpace();
        // A layout holds one root object, with nothing but white space allowed after it.
        if (pos_ != text_.size())
            Fail("text after the last 'end'");
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const
    {
        const long line = 1 + std::count(text_.begin(), text_.begin() + static_cast<long>(pos_), '\n');
        throw EReadError("Error reading form layout at line " + std::to_string(line) + ": " + what);
    }

    void SkipSpace()
    {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }

    // The dot belongs to a name, so "Font.Name" is read as one key. The cast is needed because
    // isalnum is undefined for negative values.
    static bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

    std::string Name()
    {
        SkipSpace();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && IsNameChar(text_[pos_]))
            ++pos_;
        if (start == pos_)
            Fail("name expected");
        return std::string(text_.substr(start, pos_ - start));
    }

    void Expect(char c)
    {
        SkipSpace();
        if (pos_ >= text_.size() || text_[pos_] != c)
            Fail(std::string("'") + c + "' expected");
        ++pos_;
    }

    LayoutObject Object()
    {
        if (Name() != "object")
            Fail("'object' expected");
        LayoutObject object;
        object.name = Name();
        Expect(':');
        object.className = Name();
        for (;;) {
            // The first word decides what follows, so "end" and "object" cannot serve as property
            // names.
            std::string word = Name();
            if (word == "end")
                return object;
            if (word == "object") {
                // Name stopped right behind the word, so going back by its length puts pos_ on the
                // "o" again for the nested Object call, which expects to read it.
                pos_ -= word.size();
                object.children.push_back(Object());
                continue;
            }
            Expect('=');
            object.properties.emplace_back(std::move(word), Value());
        }
    }

    LayoutValue Value()
    {
        SkipSpace();
        if (pos_ >= text_.size())
            Fail("value expected");
        const char c = text_[pos_];
        if (c == '\'')
            return Quoted();
        if (c == '[')
            return SetValue();
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c)))
            return Number();
        // A bare word such as clWindow gets a type of its own, which lets the readers tell it from
        // a quoted string.
        return LayoutIdentifier{Name()};
    }

    std::string Quoted()
    {
        std::string out;
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size() || text_[pos_] == '\n')
                Fail("unterminated string");
            if (text_[pos_] == '\'') {
                // A doubled quote stands for one quote inside the string: 'It''s' gives It's. A
                // single one ends it.
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                    out += '\'';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return out;
            }
            out += text_[pos_++];
        }
    }

    long Number()
    {
        const std::size_t start = pos_;
        if (text_[pos_] == '-')
            ++pos_;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
        const std::string digits(text_.substr(start, pos_ - start));
        // Nine characters at most, the minus sign included, so 999999999 is the largest value and
        // stol cannot overflow a 32-bit long.
        if (digits == "-" || digits.size() > 9)
            Fail("bad number");
        return std::stol(digits);
    }

    LayoutSet SetValue()
    {
        LayoutSet set;
        ++pos_;
        SkipSpace();
        // The empty set needs its own test, because Name would fail on the bracket.
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return set;
        }
        for (;;) {
            set.members.push_back(Name());
            SkipSpace();
            // After a comma the loop demands another name, so "[a,]" is an error.
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            Expect(']');
            return set;
        }
    }

    std::string_view text_;
    // Stays at or below text_.size(); each method compares it with the size before reading a
    // character, or relies on its caller having done so.
    std::size_t pos_ = 0;
};

} // namespace

LayoutObject ParseLayout(std::string_view text)
{
    // The parser keeps a view, so the text must stay alive until Document returns.
    return Parser(text).Document();
}
