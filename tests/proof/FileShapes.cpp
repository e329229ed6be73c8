#include "FileShapes.h"

#include <optional>
#include <utility>

#include "FileLines.h"

#include <algorithm>

namespace proof {

using namespace lines;

namespace {

// --- The shapes made for a full disk's cut ---------------------------------------------------------
// Each but the missing file ends with the line its cut is sized for, and the writes change the
// file only above that line.

// Where neither value changes, nothing is written, and nothing cut.
void AtMostOneHeld(Sample& sample)
{
    if (sample.resave == Resave::Both)
        sample.resave = Resave::One;
}

// The key's own line twice, as an editor leaves it, holding one of the sizes, and the other key
// none of them: the save then writes this value again and the other anew, so the new line of the
// one alike the line cut would stand in for it.
void KeyLineTwice(Generator& g, Sample& sample, const Generator::KeyLine& k)
{
    std::vector<std::string>& lines = sample.lines;
    const std::string again = k.key + "=" + SizeText(g.AnySize(), k.height) + "\r\n";
    for (std::size_t i = k.header + 1; i < k.end; ++i) {
        if (IsOneOfTheTwoKeys(lines[i]) && !SameAscii(KeyOf(lines[i]), k.key)) {
            lines[i] = std::string(k.height ? "ScreenWidth=" : "ScreenHeight=") + (g.Chance(50) ? "0" : "") + "\r\n";
            break;
        }
    }
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k.own));
    if (g.Chance(30)) // a line that starts with a NUL: a reader's list of entries ends there
        lines.push_back(std::string(1, '\0').append(g.Word()) + "\r\n");
    lines.push_back(again);
    lines.push_back(again);
}

// A later duplicate of one of the two keys in [Video], last: readers and writers see only the
// first.
void VideoDuplicateLast(Generator& g, Sample& sample)
{
    std::vector<std::string>& lines = sample.lines;
    const Generator::KeyLine k = g.DrawKeyLine(sample, true);
    if (g.Chance(50)) {
        KeyLineTwice(g, sample, k);
    } else if (sample.resave == Resave::Neither && k.own < k.end && g.Chance(50)) {
        // The key's own line last but one, then a later line of the key holding the value the
        // save writes (where any size fits, the one picked): the new line, where the old one
        // stood, is alike the line cut.
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k.own));
        lines.push_back(k.ownLine);
        const std::size_t picked = sample.pick % resolution::kChoices.size();
        lines.push_back(std::string(k.height ? "ScreenHeight=" : "ScreenWidth=") + SizeText(picked, k.height) + "\r\n");
    } else {
        lines.push_back(k.another);
    }
    AtMostOneHeld(sample);
    // Line ends of LF alone, to which Wine's rewrite adds a CR each: a full disk can take from a
    // rewrite no more than it adds to the file, and here it must take a line.
    for (std::string& line : lines)
        line = std::string(TextOf(line)) + "\n";
}

// One of the two keys in a later section, last.
void LaterSectionKeyLast(Generator& g, Sample& sample)
{
    std::vector<std::string>& lines = sample.lines;
    const Generator::KeyLine k = g.DrawKeyLine(sample, false);
    static const char* const kLater[] = {"[Options]", "[Audio]", "[Network]", "[MultiPlayer]", "[Intro]", "[SerialDefaults]"};
    if (g.Chance(50)) // [Video] without the key: the later line is the only one of its name
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k.own));
    // A word appended, not prepended to: GCC 12 takes the latter for an overlapping copy (-Wrestrict).
    const std::string header = g.Chance(70) ? std::string(g.Pick(kLater)) : std::string("[").append(g.Word()).append("]");
    lines.push_back(header + "\r\n");
    lines.push_back(k.another);
    AtMostOneHeld(sample);
}

// A later [Video]'s key line last, behind a first [Video] whose header holds a form feed or 0x1A
// inside its brackets, both values already held: where those are blanks the first is Video, and
// the later line is no key line of the write's; a reading of the headers that takes them for
// text finds the later one first.
void LaterVideoKeyLast(Generator& g, Sample& sample)
{
    std::vector<std::string>& lines = sample.lines;
    const Generator::KeyLine k = g.DrawKeyLine(sample, false);
    static const char* const kDisguised[] = {"[Video\f]", "[\fVideo]", "[Video\x1A]", "[ Video \x1A]", "[\x1A\fVIDEO]"};
    lines[k.header] = std::string(g.Pick(kDisguised)) + "\r\n";
    lines.push_back(std::string(g.Chance(50) ? "[Video]" : "[video]") + "\r\n");
    lines.push_back(k.another);
    sample.resave = Resave::Both; // the first [Video] as it was: only the later line may go
}

// No file yet: the first write makes it.
void NoFile(Generator&, Sample& sample) { sample.missing = true; }

// [Video] last with the key's own line last, for a cut into the value the write puts there.
void VideoKeyLast(Generator& g, Sample& sample)
{
    const Generator::KeyLine k = g.DrawKeyLine(sample, true);
    sample.lines.erase(sample.lines.begin() + static_cast<std::ptrdiff_t>(k.own));
    sample.lines.push_back(k.ownLine);
    AtMostOneHeld(sample);
}

// In the order the line of what a run covered shows them; the seeds of no two meet.
const FileShape kFileShapes[] = {
    {"a later section's key line last", 40, 5, false, false, LaterSectionKeyLast, CutTo::LastLine, Counted::LastLineAlone,
     ", of a later section's key line alone {}", "cuts of a later section's key line alone"},
    {"a later [Video]'s key line last", 40, 25, false, false, LaterVideoKeyLast, CutTo::LastLine, Counted::All,
     "; a later [Video]'s key line last behind a first one its header's blanks disguise {}",
     "files of a later [Video]'s key line last behind a disguised first one"},
    {"no file", 40, 0, false, false, NoFile, CutTo::Anywhere, Counted::Cut, "; a missing file's first write cut {}",
     "missing files whose first write was cut"},
    {"a later duplicate in [Video] last", 20, 15, true, true, VideoDuplicateLast, CutTo::LastLine, Counted::LastLineAlone,
     ", of a later duplicate in [Video] alone {}", "cuts of a later duplicate in [Video] alone",
     " (a later duplicate in [Video] alone {})", "full-disk cuts of a later duplicate in [Video] alone"},
    {"[Video]'s key line last", 20, 10, false, false, VideoKeyLast, CutTo::LastCharacter, Counted::NewValue,
     ", into a new value {}", "cuts into a new value"},
};

} // namespace

const FileShape* ShapeFor(unsigned seed, bool underWine)
{
    for (const FileShape& shape : kFileShapes) {
        if (shape.underWine == underWine && seed % shape.every == shape.at)
            return &shape;
    }
    return nullptr;
}

std::span<const FileShape> FileShapes() { return kFileShapes; }

std::size_t ShapedTail(const Sample& sample, std::string_view rewrite, bool bigEndianRead)
{
    switch (sample.shape ? sample.shape->cut : CutTo::Anywhere) {
    case CutTo::Anywhere:
        break;
    case CutTo::LastLine:
        return rewrite.size() - LastLineStart(rewrite, bigEndianRead);
    case CutTo::LastCharacter: {
        const bool utf16 = rewrite.starts_with(rules::kUtf16LeMark) || (bigEndianRead && rewrite.starts_with(rules::kUtf16BeMark));
        const std::size_t unit = utf16 ? 2 : 1, end = LastLineStart(rewrite, bigEndianRead, true);
        return rewrite.size() - end + std::min(end, unit);
    }
    }
    return 0;
}

std::vector<Sample> SmallFilesOfEveryShape(unsigned first, bool underWine, std::size_t size, unsigned search,
                                           Sample (*generate)(unsigned seed))
{
    // A class: a shape, or no shape in an encoding.
    std::vector<std::pair<const FileShape*, std::optional<Encoding>>> classes;
    for (const Encoding encoding : {Encoding::Ansi, Encoding::Utf8, Encoding::Utf16Le, Encoding::Utf16Be})
        classes.emplace_back(nullptr, encoding);
    for (const FileShape& shape : kFileShapes) {
        if (shape.underWine || !underWine)
            classes.emplace_back(&shape, std::nullopt);
    }
    // Small, yet with lines enough to be cut in many places.
    const auto away = [size](const Sample& sample) {
        const std::size_t bytes = sample.Bytes().size();
        return bytes > size ? bytes - size : size - bytes;
    };
    std::vector<std::optional<Sample>> nearest(classes.size());
    for (unsigned seed = first; seed - first < search; ++seed) {
        const FileShape* drawn = ShapeFor(seed, true);
        if (!drawn && !underWine)
            drawn = ShapeFor(seed, false);
        if (KindOf(seed) != Kind::FullDisk)
            continue;
        std::optional<Sample> sample;
        for (std::size_t i = 0; i < classes.size(); ++i) {
            if (classes[i].first != drawn)
                continue;
            if (!sample)
                sample = generate(seed);
            if (sample->shape == drawn && (!classes[i].second || sample->encoding == *classes[i].second) &&
                (!nearest[i] || away(*sample) < away(*nearest[i])))
                nearest[i] = sample;
        }
    }
    std::vector<Sample> files;
    for (std::optional<Sample>& sample : nearest) {
        if (sample)
            files.push_back(std::move(*sample));
    }
    return files;
}

} // namespace proof
