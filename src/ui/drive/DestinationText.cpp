#include "ui/drive/DestinationText.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/text/Utf8.h"

namespace Taviq::Kelvor {
namespace {

/// The street words that timetables shorten, and how.
struct StreetWord {
    std::string_view word, shortened;
};
constexpr StreetWord kStreetWords[] = {
    {"Street", "St"},   {"Road", "Rd"},         {"Square", "Sq"},     {"Avenue", "Ave"},   {"Lane", "Ln"},       {"Terrace", "Terr"},
    {"Parade", "Pde"},  {"Circle", "Circ"},     {"Crescent", "Cres"}, {"Gardens", "Gdns"}, {"Place", "Pl"},      {"Drive", "Dr"},
    {"Station", "Stn"}, {"University", "Univ"}, {"Mount", "Mt"},      {"Court", "Ct"},     {"Hospital", "Hosp"},
};

constexpr size_t kShortestCut = 3;  ///< letters a cut word keeps, before its full stop

/// One word of the name as it is being shortened.
struct Word {
    std::string text;  ///< as written
    size_t letters = 0;
    size_t kept = 0;  ///< letters shown; fewer than `letters` adds the full stop
    std::optional<std::string_view> shortened;

    [[nodiscard]] std::string Shown() const {
        if (shortened) {
            return std::string(*shortened);
        }
        if (kept < letters) {
            return Engine::Utf8::Left(text, kept) + ".";
        }
        return text;
    }
};

std::string Join(const std::vector<Word>& words, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            out += ' ';
        }
        out += words[i].Shown();
    }
    return out;
}

std::vector<Word> Split(std::string_view name) {
    std::vector<Word> words;
    size_t at = 0;
    while (at < name.size()) {
        size_t end = name.find(' ', at);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        if (end > at) {
            Word word;
            word.text = std::string(name.substr(at, end - at));
            word.letters = Engine::Utf8::Length(word.text);
            word.kept = word.letters;
            words.push_back(std::move(word));
        }
        at = end + 1;
    }
    return words;
}

/// The first `count` words shortened step by step until they fit; none when even the shortest form does not.
std::optional<std::string> Shorten(std::vector<Word> words, size_t count, const DisplayFits& fits) {
    std::string shown = Join(words, count);
    if (fits(shown)) {
        return shown;
    }
    for (size_t i = count; i-- > 0;) {
        auto found = std::ranges::find(kStreetWords, words[i].text, &StreetWord::word);
        if (found != std::end(kStreetWords)) {
            words[i].shortened = found->shortened;
            shown = Join(words, count);
            if (fits(shown)) {
                return shown;
            }
        }
    }
    // Cut back the longest word by a letter at a time, the later one of two alike, so that all shorten evenly; a
    // word of four letters is left whole, as its full stop would save nothing.
    for (;;) {
        Word* longest = nullptr;
        for (size_t i = 0; i < count; ++i) {
            Word& word = words[i];
            if (!word.shortened && word.letters > kShortestCut + 1 && word.kept > kShortestCut &&
                (!longest || word.kept >= longest->kept)) {
                longest = &word;
            }
        }
        if (!longest) {
            return std::nullopt;
        }
        // A first cut takes two letters, as one would only trade a letter for the full stop.
        longest->kept = longest->kept == longest->letters ? std::max(kShortestCut, longest->letters - 2) : longest->kept - 1;
        shown = Join(words, count);
        if (fits(shown)) {
            return shown;
        }
    }
}

}  // namespace

std::string FitDestination(std::string_view name, const DisplayFits& fits) {
    const std::vector<Word> words = Split(name);
    if (words.empty()) {
        return {};
    }
    for (size_t count = words.size(); count > 0; --count) {
        if (auto shown = Shorten(words, count, fits)) {
            return *shown;
        }
    }
    Word first = words.front();
    first.kept = std::min(first.letters, kShortestCut);
    return first.Shown();
}

}  // namespace Taviq::Kelvor
