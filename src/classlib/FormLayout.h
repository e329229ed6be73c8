// The stored window layout: a tree of named objects with their properties, kept as text
// in a resource and read when the form is created. Window-free, so the parser is tested natively.
//
//   object Form1: TForm1
//     Caption = 'It''s a caption'      strings in single quotes, '' for a quote
//     Left = 12                        integers
//     BorderStyle = bsDialog           identifiers (also True and False)
//     Font.Style = [fsBold]            sets of identifiers
//     object Button1: TButton ... end  children, in creation order
//   end
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct LayoutSet {
    std::vector<std::string> members;
    bool Has(std::string_view member) const;
};

struct LayoutIdentifier {
    std::string name;
};

using LayoutValue = std::variant<long, std::string, LayoutIdentifier, LayoutSet>;

struct LayoutObject {
    std::string name;
    std::string className;
    std::vector<std::pair<std::string, LayoutValue>> properties;
    std::vector<LayoutObject> children;

    const LayoutValue* Find(std::string_view property) const;

    // Typed look-ups that fall back to a default when the property is absent and raise
    // EReadError when it holds another kind of value.
    long Integer(std::string_view property, long fallback) const;
    std::string String(std::string_view property, std::string_view fallback = {}) const;
    std::string Identifier(std::string_view property, std::string_view fallback = {}) const;
    bool Boolean(std::string_view property, bool fallback) const;
    LayoutSet Set(std::string_view property) const;
};

// Raises EReadError naming the line of the first fault.
LayoutObject ParseLayout(std::string_view text);
