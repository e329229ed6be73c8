// Every field of what a record holds, listed once: writing, reading, comparing and the records'
// own round-trip test all walk these lists. Each list is a structured binding, which stops the
// build where a field is added to its type and not to the list.
#pragma once

#include "SaveTape.h"
#include "Verdict.h"
#include "WindowsVerdict.h"
#include "WineVerdict.h"

#include <concepts>
#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace proof {

// Dropping const lets one overload serve both a const record, when writing or comparing, and a
// mutable one, when reading. The exact match keeps the overloads from competing, since each
// accepts a single type.
template <class T, class Of>
concept FieldsOf = std::same_as<std::remove_const_t<T>, Of>;

template <FieldsOf<TapeCall> T>
auto Fields(T& c)
{
    // The names bind by position, so they must follow the order in which the type declares its
    // members. The order in the tie is also the order of the bytes in a file of records: swapping
    // two entries here changes what older files mean.
    auto& [op, section, key, value, before, after, done, text, list] = c;
    return std::tie(op, section, key, value, before, after, done, text, list);
}

template <FieldsOf<SaveTape> T>
auto Fields(T& t)
{
    auto& [states, calls, readsUtf8Mark, rewritesWholeFile] = t;
    return std::tie(states, calls, readsUtf8Mark, rewritesWholeFile);
}

template <FieldsOf<ValuesRead> T>
auto Fields(T& v)
{
    auto& [width, height] = v;
    return std::tie(width, height);
}

template <FieldsOf<WineObservation> T>
auto Fields(T& o)
{
    auto& [path, width, height, resaved, before, program, error, platform, rounds, rewritten, readBefore, readAfter,
           platformRead, oddUtf16, programRead, fullDisk, platformFull, platformFullRead, videoDuplicateLast] = o;
    return std::tie(path, width, height, resaved, before, program, error, platform, rounds, rewritten, readBefore,
                    readAfter, platformRead, oddUtf16, programRead, fullDisk, platformFull, platformFullRead,
                    videoDuplicateLast);
}

template <FieldsOf<WindowsReading> T>
auto Fields(T& r)
{
    auto& [sections, width, height, video] = r;
    return std::tie(sections, width, height, video);
}

template <FieldsOf<WindowsObservation> T>
auto Fields(T& o)
{
    auto& [path, width, height, before, writer, roomyWriter, readBefore, readAfter, error, program] = o;
    return std::tie(path, width, height, before, writer, roomyWriter, readBefore, readAfter, error, program);
}

template <FieldsOf<Verdict> T>
auto Fields(T& v)
{
    auto& [fault, kind, saved, demanded, cut, duplicateCut, loss, lostLines] = v;
    return std::tie(fault, kind, saved, demanded, cut, duplicateCut, loss, lostLines);
}

// Overloads declared later, such as the one for SaveRecord, are found through the argument's
// namespace. They must be declared before the concept is first asked about their type.
template <class T>
concept HasFields = requires(T& t) { Fields(t); };

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};

// Field by field, through optionals, lists and pairs, down to values compared as they are.
template <class T>
bool SameFields(const T& a, const T& b)
{
    // The outer apply holds the fields of a while the inner one spreads those of b, so they are
    // paired by position. The fold stops at the first difference.
    if constexpr (HasFields<const T>) {
        return std::apply(
            [&](const auto&... x) { return std::apply([&](const auto&... y) { return (SameFields(x, y) && ...); }, Fields(b)); },
            Fields(a));
    } else if constexpr (IsOptional<T>::value) {
        // Presence is compared first, so two empty optionals are alike and neither is
        // dereferenced.
        return a.has_value() == b.has_value() && (!a || SameFields(*a, *b));
    } else if constexpr (IsVector<T>::value) {
        // The loop indexes both lists with one counter, so the lengths must agree before it
        // starts.
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!SameFields(a[i], b[i]))
                return false;
        }
        return true;
    } else if constexpr (IsPair<T>::value) {
        return SameFields(a.first, b.first) && SameFields(a.second, b.second);
    } else {
        return a == b;
    }
}

} // namespace proof
