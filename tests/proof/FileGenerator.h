// Settings files generated from a seed: the shapes that players' files, the game, editors and
// other tools hold, and those a full disk makes interesting. Window-free, so that the save can be
// tried on the same files against Wine's own profile functions (ProfileDifferentialTest) and
// against the model of Windows' (WindowsDifferentialTest).
#pragma once


#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace proof {

enum class Encoding { Ansi, Utf8, Utf16Le, Utf16Be };

// What a file is made from: the kinds are taken in turn by seed, so that any run of a hundred
// seeds holds each of them (and a UTF-16 file of odd length, below).
enum class Kind { Generated, Player, FullDisk, Big, Missing, Nuls };
Kind KindOf(unsigned seed);

// Which of the file's own values the save writes again.
enum class Resave { Neither, One, Both };

class Generator;
struct FileShape;

// A generated file. A line's text is bytes in an ANSI or UTF-8 file (where it may hold what is
// not UTF-8) and WTF-8 in a UTF-16 one.
struct Sample {
    unsigned seed = 0;
    Kind kind = Kind::Generated;
    Encoding encoding = Encoding::Ansi;
    std::vector<std::string> lines; // each with its line end, if it has one
    bool missing = false;
    std::string oddByte;            // a UTF-16 file's last byte, that makes its length odd
    Resave resave = Resave::Neither;
    unsigned pick = 0;              // which resolution, among those that fit
    std::size_t cut = 0;            // on a full disk: how many of the rewrite's last bytes find no room
    const FileShape* shape = nullptr; // made for a full disk's cut, if it is

    std::string Bytes() const;
    bool HasNul() const;
};

// The size a save of this sample writes, given the values the file holds as its reader reads
// them: one of them, or both, already there as often as the sample asks.
std::pair<std::string, std::string> SizeFor(const Sample& sample, const std::string& heldWidth,
                                            const std::string& heldHeight);

// What a file holds that the coverage of a run counts, by the generator's own small rule: a
// header is a line that starts with '[' and holds a ']' (its name up to the last one, blanks
// trimmed); a key is what comes before '='.
struct Holds {
    bool blanksRoundEquals = false; // ScreenWidth or ScreenHeight with a blank beside '=' in [Video]
    bool indentedKeys = false;      // a key in [Video] after blanks
    bool duplicateKeys = false;     // a key twice in [Video]
    bool duplicateSections = false; // a section name twice
    bool secondVideo = false;       // a second [Video]
    bool looseLinesInVideo = false; // a blank line, or one without '=' or ';', in [Video]
    bool quotedInVideo = false;     // a value in matching quotes in [Video]
    bool capitalsBeyondAscii = false; // a header or a key with a letter beyond ASCII whose capital is ASCII
};
Holds HoldsOf(const Sample& sample);

// Files of the shapes that players' files, the game, editors and other tools make.
class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    Sample Next(unsigned seed);

    // The shapes that matter where a write edits the file in place (Windows), drawn after Next:
    // blanks and tabs round '=' in [Video], indented keys, a UTF-8 mark before [Video] (which
    // Windows takes for part of the header's line), and, on a full disk, the shapes of the table
    // made for Windows alone.
    void ForWindows(Sample& sample);

    // The draws, for the shapes' writers too.
    bool Chance(int percent) { return Int(0, 99) < percent; }
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    template <std::size_t N>
    const char* Pick(const char* const (&from)[N]) { return from[Int(0, N - 1)]; }
    std::size_t AnySize(); // one of the sizes the player can pick
    std::string Word();

    // Where a shape's last line goes: the first [Video], holding both keys, and moved to the end
    // where `videoLast`; one of its keys drawn, its own line, and a line of it holding another size.
    struct KeyLine {
        std::size_t header, end, own;
        bool height;
        std::string key, another, ownLine;
    };
    KeyLine DrawKeyLine(Sample& sample, bool videoLast);

private:
    void FullDisk(Sample& sample);
    void Encode(Sample& sample);
    void Generated(Sample& sample);
    void Player(Sample& sample);
    void EditAsPlayersDo(std::vector<std::string>& lines);
    void Bulk(Sample& sample, std::size_t bytes);
    std::string Blanks();
    std::string End();
    std::string Foreign();
    std::string Text(int longest);
    std::string WithNul(std::string text, int percent = 1);
    std::string SectionName();
    std::string Header();
    std::string KeyName();
    std::string Value(const std::string& key = "");
    std::string AnyLine();

    std::size_t VideoWithBothKeys(Sample& sample);
    void MakeShape(Sample& sample, const FileShape& shape);
    void BlanksRoundEquals(Sample& sample);
    void IndentKeys(Sample& sample);
    void Utf8MarkBeforeVideo(Sample& sample);
    void CapitalsBeyondAscii(Sample& sample);

    std::mt19937 random_;
    bool oddInTurn_ = false;
    Encoding encoding_ = Encoding::Ansi;
    std::string fixedEnd_;
};

// In bytes, where a file's last line starts (a cut there takes that line alone) or, with
// `endAlone`, its last line end. A file with a UTF-16 mark is taken in its units: little-endian,
// and big-endian where `bigEndianRead` (Wine reads that mark; Windows reads such a file byte by
// byte).
std::size_t LastLineStart(std::string_view bytes, bool bigEndianRead, bool endAlone = false);

} // namespace proof
