/*
 * Turns a rich-text string into positioned glyphs and lines in three stages. Parse cuts the source
 * into runs of one style, Atomise shapes those into atoms with an advance and break rules, and
 * LayoutText fills lines with atoms and places them. StripRichText stops after the first stage and
 * LongestUnbreakable after the second, so they agree with the layout on what is a tag and where a
 * word ends. Source byte offsets travel through every stage, so a placed glyph can be traced back
 * to the string. Lines run downward from y = 0, so their coordinates are zero or negative.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Engine {
namespace {

// A text run holds one entry in `bytes` for each byte of `text`. The offsets can jump, because
// tags that leave the style as it was do not split a run: "a<b></b>b" is one run "ab" with bytes 0
// and 8.
struct Run {
    enum class Kind { Text, Icon, Sprite };
    Kind kind = Kind::Text;
    std::string text;           // for icons, the icon's name
    size_t byte = 0;            // of the run's first character in the source
    std::vector<size_t> bytes;  // source byte of each byte of `text`
    FontWeight weight = FontWeight::Regular;
    float size = 0.0f;
    glm::vec4 colour{1.0f};
};

// Takes six or eight hex digits, with or without a leading #; alpha is 255 when left out.
// "#FF8000" gives about (1, 0.5, 0, 1).
std::optional<glm::vec4> ParseColour(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        value.remove_prefix(1);
    }
    if (value.size() != 6 && value.size() != 8) {
        return std::nullopt;
    }
    unsigned parts[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < value.size() / 2; ++i) {
        auto [end, error] = std::from_chars(value.data() + i * 2, value.data() + i * 2 + 2, parts[i], 16);
        // from_chars stops without an error at the first character it cannot use, so "1G" would
        // pass as 1 but for the check on `end`.
        if (error != std::errc() || end != value.data() + i * 2 + 2) {
            return std::nullopt;
        }
    }
    return glm::vec4(parts[0], parts[1], parts[2], parts[3]) / 255.0f;
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

/// Splits rich text into runs of one style.
std::vector<Run> Parse(std::string_view source, const TextStyle& style) {
    std::vector<Run> runs;
    // The bottom entry of each stack is the style's own value and is never popped, so back() is
    // valid throughout. A closing tag with nothing to close counts as unknown.
    std::vector<FontWeight> weights{style.weight};
    std::vector<float> sizes{style.size};
    std::vector<glm::vec4> colours{style.colour};
    // Opens a new run only when the style differs from the last run's or the last run is a
    // picture. The reference points into `runs` and is good only until the next push.
    auto current = [&]() -> Run& {
        if (runs.empty() || runs.back().kind != Run::Kind::Text || runs.back().weight != weights.back() ||
            runs.back().size != sizes.back() || runs.back().colour != colours.back()) {
            Run run;
            run.weight = weights.back();
            run.size = sizes.back();
            run.colour = colours.back();
            runs.push_back(run);
        }
        return runs.back();
    };
    auto addText = [&](std::string_view text, size_t at) {
        Run& run = current();
        if (run.text.empty()) {
            run.byte = at;
        }
        for (size_t i = 0; i < text.size(); ++i) {
            run.text.push_back(text[i]);
            run.bytes.push_back(at + i);
        }
    };
    size_t i = 0;
    while (i < source.size()) {
        size_t open = style.richText ? source.find('<', i) : std::string_view::npos;
        if (open == std::string_view::npos) {
            addText(source.substr(i), i);
            break;
        }
        if (open > i) {
            addText(source.substr(i, open - i), i);
        }
        size_t close = source.find('>', open);
        // A < with no > after it is ordinary text, along with everything that follows.
        if (close == std::string_view::npos) {
            addText(source.substr(open), open);
            break;
        }
        std::string_view tag = source.substr(open + 1, close - open - 1);
        bool known = true;
        auto valueOf = [&](std::string_view prefix) { return Unquote(tag.substr(prefix.size())); };
        if (tag == "b") {
            weights.push_back(FontWeight::Bold);
        } else if (tag == "/b") {
            known = weights.size() > 1;
            if (known) {
                weights.pop_back();
            }
        } else if (tag.starts_with("color=") || tag.starts_with("colour=")) {
            auto colour = ParseColour(valueOf(tag.starts_with("color=") ? "color=" : "colour="));
            known = colour.has_value();
            if (known) {
                colours.push_back(*colour);
            }
        } else if (tag == "/color" || tag == "/colour") {
            known = colours.size() > 1;
            if (known) {
                colours.pop_back();
            }
        } else if (tag.starts_with("size=")) {
            std::string_view value = valueOf("size=");
            bool percent = value.ends_with('%');
            if (percent) {
                value.remove_suffix(1);
            }
            float number = 0.0f;
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
            // The range test also turns away "inf" and "nan", which from_chars accepts as numbers.
            known = error == std::errc() && end == value.data() + value.size() && number > 0.0f && number < 10000.0f;
            if (known) {
                // A percentage is of the style's size, not of the enclosing tag's: at a size of
                // 32, 50% gives 16 however deeply it is nested.
                sizes.push_back(percent ? style.size * number / 100.0f : number);
            }
        } else if (tag == "/size") {
            known = sizes.size() > 1;
            if (known) {
                sizes.pop_back();
            }
        } else if (tag.starts_with("icon=") || tag.starts_with("sprite")) {
            Run run;
            run.kind = tag.starts_with("icon=") ? Run::Kind::Icon : Run::Kind::Sprite;
            std::string_view name = run.kind == Run::Kind::Icon       ? valueOf("icon=")
                                    : tag.starts_with("sprite name=") ? valueOf("sprite name=")
                                    : tag.starts_with("sprite=")      ? valueOf("sprite=")
                                                                      : std::string_view();
            // A tag that starts with "sprite" but fits neither form ends up with an empty name,
            // and so is shown as text.
            known = !name.empty();
            run.text = std::string(name);
            // The whole tag maps to the byte of its opening bracket, as the picture has no
            // characters of its own in the source.
            run.byte = open;
            run.weight = weights.back();
            run.size = sizes.back();
            run.colour = colours.back();
            if (known) {
                runs.push_back(run);
            }
        } else {
            known = false;
        }
        if (!known) {
            // Whatever was not understood goes in as written, brackets included, so "a < b > c"
            // keeps all its characters.
            addText(source.substr(open, close - open + 1), open);
        }
        i = close + 1;
    }
    return runs;
}

/// A glyph or picture on its way into a line.
struct Atom {
    // Until LayoutText places it, the glyph's origin is only its offset from the pen.
    PlacedGlyph glyph;
    float advance = 0.0f;
    float ascender = 0.0f;
    float descender = 0.0f;
    float lineHeight = 0.0f;
    bool space = false;
    bool newline = false;
    bool breakAfter = false;
};

std::vector<Atom> Atomise(const std::vector<Run>& runs, const TextStyle& style) {
    std::vector<Atom> atoms;
    Font* font = style.font.get();
    for (const Run& run : runs) {
        Font::Metrics m = font ? font->GetMetrics(run.weight, run.size) : Font::Metrics{run.size * 0.8f, run.size * 0.2f, run.size * 1.2f};
        if (run.kind == Run::Kind::Sprite) {
            Atom atom;
            const Sprite* sprite = nullptr;
            if (style.sprites) {
                if (auto it = style.sprites->find(run.text); it != style.sprites->end()) {
                    sprite = &it->second;
                }
            }
            float h = m.ascender;
            // As tall as the ascender with its proportions kept: a 64 by 32 sprite at an ascender
            // of 20 is 40 wide. A name not in the sheet takes a square of that height.
            float w = sprite && sprite->pixelSize.y > 0 ? h * sprite->pixelSize.x / sprite->pixelSize.y : h;
            if (sprite) {
                atom.glyph.sprite = *sprite;
            }
            atom.glyph.spriteRect = {{0.0f, -m.descender * 0.25f}, {w, h - m.descender * 0.25f}};
            // A sprite keeps its own colours and takes only the run's alpha, so it fades with the
            // text around it.
            atom.glyph.colour = sprite ? glm::vec4(1.0f, 1.0f, 1.0f, run.colour.a) : run.colour;
            atom.glyph.byte = run.byte;
            atom.glyph.size = run.size;
            atom.advance = w + run.size * 0.05f;
            atom.ascender = m.ascender;
            atom.descender = m.descender;
            atom.lineHeight = m.lineHeight;
            atoms.push_back(atom);
            continue;
        }
        Font* runFont = run.kind == Run::Kind::Icon ? style.icons.get() : font;
        if (runFont == nullptr) {
            continue;
        }
        // Icons sit a little larger than the letters around them, as the icon set is drawn to its own grid.
        float size = run.kind == Run::Kind::Icon ? run.size * 1.15f : run.size;
        auto shaped = runFont->Shape(run.text, run.kind == Run::Kind::Icon ? FontWeight::Regular : run.weight, size);
        for (const auto& g : shaped) {
            Atom atom;
            // The cluster is a byte index into the run's text, clamped so that it can index both
            // `text` and `bytes`.
            size_t local = std::min<size_t>(g.cluster, run.text.empty() ? 0 : run.text.size() - 1);
            char c = run.text.empty() ? '\0' : run.text[local];
            atom.glyph.font = runFont;
            atom.glyph.weight = run.kind == Run::Kind::Icon ? FontWeight::Regular : run.weight;
            atom.glyph.glyph = g.index;
            atom.glyph.size = size;
            atom.glyph.origin = g.offset;
            if (run.kind == Run::Kind::Icon) {
                // The icon set stands on the baseline; centre it on the letters' height instead.
                atom.glyph.origin.y -= run.size * 0.2f;
            }
            atom.glyph.colour = run.colour;
            atom.glyph.byte = run.kind == Run::Kind::Icon ? run.byte : (run.bytes.empty() ? run.byte : run.bytes[local]);
            atom.advance = g.advance;
            // These are the text font's metrics at the run's own size, for icons too, so the
            // larger icon does not push its line taller.
            atom.ascender = m.ascender;
            atom.descender = m.descender;
            atom.lineHeight = m.lineHeight;
            // Icons and sprites keep all three flags false, so they stay with a word they touch
            // when the line wraps.
            if (run.kind == Run::Kind::Text) {
                atom.space = c == ' ' || c == '\t';
                atom.newline = c == '\n';
                // A hyphen or slash ends its line visibly, while a space there is left out of the
                // line's width.
                atom.breakAfter = atom.space || c == '-' || c == '/';
                if (c == '\t') {
                    // A tab is a fixed two sizes wide, wherever on the line it falls.
                    atom.advance = run.size * 2.0f;
                }
                if (atom.newline) {
                    atom.advance = 0.0f;
                }
            }
            atoms.push_back(atom);
            // Several glyphs of one cluster (a ligature's parts) keep to one atom's break rules.
        }
    }
    return atoms;
}

}  // namespace

// Counts the bytes that are not continuation bytes: "aé" is three bytes and gives 2.
size_t Utf8Length(std::string_view text) {
    return static_cast<size_t>(std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Icons and sprites leave nothing behind; tags that Parse does not recognise stay in the result.
std::string StripRichText(std::string_view source) {
    TextStyle style;
    std::string out;
    for (const Run& run : Parse(source, style)) {
        if (run.kind == Run::Kind::Text) {
            out += run.text;
        }
    }
    return out;
}

// Uses the same break rules as LayoutText: "well-known" is measured as "well-" and "known", and
// the wider one counts. Wrapped at this width or more, no word is split in the middle.
float LongestUnbreakable(std::string_view source, const TextStyle& style) {
    float longest = 0.0f, word = 0.0f;
    for (const Atom& a : Atomise(Parse(source, style), style)) {
        if (a.space || a.newline) {
            word = 0.0f;
            continue;
        }
        word += a.advance;
        longest = std::max(longest, word);
        if (a.breakAfter) {
            word = 0.0f;
        }
    }
    return longest;
}

// `wrapWidth` decides where lines break and `boxWidth` only where they are aligned, so text can be
// measured without a box by passing infinity for the latter. Nothing is shrunk here: `appliedSize`
// is the style's size as given.
TextLayoutResult LayoutText(std::string_view source, const TextStyle& style, float wrapWidth, float boxWidth) {
    TextLayoutResult result;
    result.appliedSize = style.size;
    std::vector<Atom> atoms = Atomise(Parse(source, style), style);
    Font::Metrics base = style.font ? style.font->GetMetrics(style.weight, style.size)
                                    : Font::Metrics{style.size * 0.8f, style.size * 0.2f, style.size * 1.2f};

    // Greedy line filling over atoms.
    struct Span {
        // Half open: `begin` is the line's first atom and `end` is one past its last.
        size_t begin;
        size_t end;
    };
    std::vector<Span> spans;
    size_t lineStart = 0;
    float x = 0.0f;
    std::optional<size_t> lastBreak;  // atom index after which the line may end
    for (size_t i = 0; i < atoms.size(); ++i) {
        Atom& a = atoms[i];
        // The newline atom belongs to no span. Two in a row therefore give an empty span, which
        // becomes a blank line.
        if (a.newline) {
            spans.push_back({lineStart, i});
            lineStart = i + 1;
            x = 0.0f;
            lastBreak.reset();
            continue;
        }
        // Spaces never force a wrap and may hang past the edge. The 0.01 absorbs rounding when
        // text is wrapped at its own measured width, and `i > lineStart` gives a glyph wider than
        // the line a place on it rather than an empty line before it.
        if (!a.space && x + a.advance > wrapWidth + 0.01f && i > lineStart) {
            // Without a break point the word is cut before this atom. With "ab cd" at 10 an atom
            // and a width of 40, d would reach 50, so the line ends after the space and c starts
            // the next.
            size_t end = lastBreak ? *lastBreak + 1 : i;
            spans.push_back({lineStart, end});
            lineStart = end;
            while (lineStart < atoms.size() && atoms[lineStart].space) {
                ++lineStart;
            }
            x = 0.0f;
            // Measures the new line up to and including atom `i`, 20 in that example. That is why
            // the loop continues below without adding its advance again.
            for (size_t j = lineStart; j <= i && j < atoms.size(); ++j) {
                x += atoms[j].advance;
            }
            if (lineStart > i) {
                x = 0.0f;
            }
            // An index from the line just closed would later give a span that ends before it
            // begins.
            lastBreak.reset();
            for (size_t j = lineStart; j < i; ++j) {
                if (atoms[j].breakAfter) {
                    lastBreak = j;
                }
            }
            if (a.breakAfter) {
                lastBreak = i;
            }
            continue;
        }
        x += a.advance;
        if (a.breakAfter) {
            lastBreak = i;
        }
    }
    // Pushed even when empty, so empty text still has one line, and text ending in a newline has a
    // blank last one.
    spans.push_back({lineStart, atoms.size()});

    float fractionX = LayoutGroup::AlignmentFraction(style.alignment, 0);
    float y = 0.0f;
    int lineIndex = 0;
    for (const Span& span : spans) {
        TextLine line;
        float ascender = 0.0f;
        float descender = 0.0f;
        float height = 0.0f;
        float width = 0.0f;
        float trailing = 0.0f;  // spaces at the end do not count
        for (size_t i = span.begin; i < span.end; ++i) {
            ascender = std::max(ascender, atoms[i].ascender);
            descender = std::max(descender, atoms[i].descender);
            height = std::max(height, atoms[i].lineHeight);
            width += atoms[i].advance;
            // Any other atom resets this, so only the spaces after the last one are taken off the
            // width.
            trailing = atoms[i].space ? trailing + atoms[i].advance : 0.0f;
        }
        // A blank line has no atoms to measure, so the style's own font gives it a height.
        if (span.begin == span.end) {
            ascender = base.ascender;
            descender = base.descender;
            height = base.lineHeight;
        }
        width -= trailing;
        float gap = std::max(0.0f, height - ascender - descender) * 0.5f;
        float step = height * style.lineSpacing;
        line.top = y;
        // Half the font's spare height and half the extra spacing go above the letters. With an
        // ascender of 16, descender 4, height 24 and spacing 1.5, the gap is 2 and the step 36, so
        // from y = 0 the baseline is at -24 and the bottom at -36.
        line.baseline = y - gap - ascender - (step - height) * 0.5f;
        line.bottom = y - step;
        line.width = width;
        // The fraction is the share of the spare width left of the line: a box of 200, a line of
        // 120 and 0.5 give 40. A line wider than its box gets a negative share and sticks out.
        line.left = std::isfinite(boxWidth) ? (boxWidth - width) * fractionX : 0.0f;
        // For a blank line this is the byte of the newline that ends it, or the source's length at
        // the very end.
        line.firstByte = span.begin < atoms.size() ? atoms[span.begin].glyph.byte : source.size();
        float pen = line.left;
        for (size_t i = span.begin; i < span.end; ++i) {
            PlacedGlyph g = atoms[i].glyph;
            // Only the origin becomes a position in the layout; a sprite's rectangle stays
            // relative to it.
            g.origin = {pen + g.origin.x, line.baseline + g.origin.y};
            g.line = lineIndex;
            pen += atoms[i].advance;
            // A space moves the pen but puts out no glyph, so the glyph list has gaps in its
            // source bytes.
            if (!atoms[i].space) {
                result.glyphs.push_back(g);
            }
        }
        result.size.x = std::max(result.size.x, width);
        result.lines.push_back(line);
        y -= step;
        ++lineIndex;
    }
    result.size.y = -y;
    return result;
}

}  // namespace Engine
