/*
 * Turns the level checker's English messages into Russian text in Windows-1251 by matching them
 * against a table of message forms. FormatProblemRu is the outer step and puts the cell in front;
 * ProblemTextRu finds the form and fills in its Russian template; Names translates the captured
 * pieces that go into it. The table is compiled once and only read afterwards. The English
 * patterns have to follow the checker's wording, because a message that fits no form comes back
 * untranslated.
 */
#include "editor/problem_text.h"

#include <regex>
#include <utility>
#include <vector>

#include "core/cp1251.h"

namespace {

// One message form. Groups in the pattern are numbered from 1 in the order of their opening
// brackets, so a group added in the middle shifts the numbers that the template has to use.
struct SPattern {
  std::regex pattern;
  std::string russian;  // $1.. are the captured parts
};

// The checker's names of things, as the editor's palette calls them.
std::string Names(std::string s) {
  // The order matters: the numbered monsters stand before the plain "monster". Were the plain word
  // replaced first, "active monster 1" would turn into "active МОНСТР 1" and the longer entry
  // would no longer be found.
  static const std::pair<const char*, const char*> kNames[] = {
      {"active monster 1", "ОХОТНИК 1"_cp1251},  {"active monster 2", "ОХОТНИК 2"_cp1251},
      {"active monster 3", "ОХОТНИК 3"_cp1251},  {"flying monster 1", "ЛЕТУН"_cp1251},
      {"flying monster 2", "БОМБАРДИР"_cp1251},  {"passive monster 1", "ХОДОК 1"_cp1251},
      {"passive monster 2", "ХОДОК 2"_cp1251},   {"monster", "МОНСТР"_cp1251},
      {"bomb spot", "МЕСТО ДЛЯ БОМБ"_cp1251},    {"bonus spot", "МЕСТО ДЛЯ БОНУСОВ"_cp1251},
      {"item", "ПРЕДМЕТ"_cp1251},                {" and ", " И "_cp1251},
  };
  // Each pair in turn is replaced throughout the string. The search resumes behind the inserted
  // Russian text, so a replacement is not scanned again for the same name. For example, "bomb spot
  // and item" ends as "МЕСТО ДЛЯ БОМБ И ПРЕДМЕТ".
  for (const auto& [en, ru] : kNames)
    for (size_t at = s.find(en); at != std::string::npos; at = s.find(en, at + std::string(ru).size()))
      s.replace(at, std::string(en).size(), ru);
  return s;
}

// Built on the first call and kept for the rest of the run. ProblemTextRu takes the first entry
// that matches, so a new general form belongs after the special ones whose messages it would also
// fit.
const std::vector<SPattern>& Patterns() {
  static const std::vector<SPattern> patterns = [] {
    // An array, not a vector: clang 14 crashes trying to evaluate a vector of
    // these at compile time.
    static const std::pair<const char*, const char*> table[] = {
        {R"(^(.+) out of the hero's reach at (.+) ms frames$)", "$1: ГЕРОЙ НЕ ДОСТАЕТ ПРИ КАДРАХ $2 МС"_cp1251},
        {R"(^(.+) has a patrol of 0 cells and turns on the spot$)", "$1: ПАТРУЛЬ В 0 КЛЕТОК, ТОПЧЕТСЯ НА МЕСТЕ"_cp1251},
        {R"(^(.+)'s patrol of (\d+) cells runs off the screen$)", "$1: ПАТРУЛЬ В $2 КЛЕТОК УХОДИТ ЗА ЭКРАН"_cp1251},
        {R"(^(.+) has no platform under it \(bottom row\)$)", "$1: ПОД НИМ НЕТ ПЛАТФОРМЫ (НИЖНИЙ РЯД)"_cp1251},
        {R"(^(.+) never reaches its patrol end x (\d+) \(it stops near x (\d+) and walks in place\) at (.+) ms frames$)",
         "$1 НЕ ДОХОДИТ ДО КОНЦА ПАТРУЛЯ X $2 (ЗАСТРЕВАЕТ У X $3) ПРИ КАДРАХ $4 МС"_cp1251},
        {R"(^(.+) never gets back to its patrol start x (\d+) \(it stops near x (\d+) and walks in place\) at (.+) ms frames$)",
         "$1 НЕ ВОЗВРАЩАЕТСЯ К НАЧАЛУ ПАТРУЛЯ X $2 (ЗАСТРЕВАЕТ У X $3) ПРИ КАДРАХ $4 МС"_cp1251},
        {R"(^the hero starts inside a platform$)", "ГЕРОЙ НАЧИНАЕТ ВНУТРИ ПЛАТФОРМЫ"_cp1251},
        {R"(^(.+) starts inside a platform and falls through it$)", "$1 НАЧИНАЕТ ВНУТРИ ПЛАТФОРМЫ И ПРОВАЛИВАЕТСЯ"_cp1251},
        {R"(^no hero cell \(start 1\)$)", "НЕТ ГЕРОЯ (СТАРТ 1)"_cp1251},
        {R"(^no monsters: the level is won the moment it starts$)", "НЕТ МОНСТРОВ: УРОВЕНЬ ВЫИГРАН СРАЗУ"_cp1251},
        {R"(^a second hero cell, which the game ignores \(the hero starts at \((\d+), (\d+)\)\)$)",
         "ВТОРОЙ ГЕРОЙ: ИГРА ЕГО НЕ ЗАМЕЧАЕТ (ГЕРОЙ НАЧИНАЕТ В ($1, $2))"_cp1251},
        {R"(^(.+) in column 0 or row 0, where the hero never picks anything up$)",
         "$1 В СТОЛБЦЕ 0 ИЛИ РЯДУ 0: ТАМ ГЕРОЙ НИЧЕГО НЕ БЕРЕТ"_cp1251},
        {R"(^bomb spots but maxBombs 0: no bomb ever appears$)", "ЕСТЬ МЕСТА ДЛЯ БОМБ, НО БОМБ НА ПОЛЕ 0: БОМБЫ НЕ ПОЯВЯТСЯ"_cp1251},
        {R"(^bomb spots but no bomb kind on: no bomb ever appears$)", "ЕСТЬ МЕСТА ДЛЯ БОМБ, НО НЕТ ВИДОВ БОМБ: БОМБЫ НЕ ПОЯВЯТСЯ"_cp1251},
        {R"(^bomb kinds on but no bomb spot: no bomb ever appears$)", "ЕСТЬ ВИДЫ БОМБ, НО НЕТ МЕСТ ДЛЯ БОМБ: БОМБЫ НЕ ПОЯВЯТСЯ"_cp1251},
        {R"(^bonus spots but no bonus kind on: no bonus ever appears$)",
         "ЕСТЬ МЕСТА ДЛЯ БОНУСОВ, НО НЕТ ВИДОВ БОНУСОВ: БОНУСЫ НЕ ПОЯВЯТСЯ"_cp1251},
        {R"(^bonus kinds on but no bonus spot: no bonus ever appears$)",
         "ЕСТЬ ВИДЫ БОНУСОВ, НО НЕТ МЕСТ ДЛЯ БОНУСОВ: БОНУСЫ НЕ ПОЯВЯТСЯ"_cp1251},
        {R"(^the level offers the hero no bombs: its monsters cannot be killed$)", "У ГЕРОЯ НЕ БУДЕТ БОМБ: МОНСТРОВ НЕ УБИТЬ"_cp1251},
        {R"(^the boss level offers the hero no bombs: the boss cannot be hurt$)", "У ГЕРОЯ НЕ БУДЕТ БОМБ: БОССА НЕ РАНИТЬ"_cp1251},
        {R"(^a boss level without waypoints: the boss only stands at \((\d+), (\d+)\)$)",
         "УРОВЕНЬ С БОССОМ БЕЗ ТОЧЕК ПУТИ: БОСС СТОИТ В ($1, $2)"_cp1251},
        {R"(^(\d+) waypoints: a boss follows at most (\d+)$)", "$1 ТОЧЕК ПУТИ: БОСС ИДЕТ НЕ БОЛЕЕ ЧЕМ ПО $2"_cp1251},
        {R"(^waypoint puts the boss partly off the screen \(its box reaches cell \((\d+), (\d+)\)\)$)",
         "С ЭТОЙ ТОЧКИ БОСС УХОДИТ ЗА ЭКРАН (ДО КЛЕТКИ ($1, $2))"_cp1251},
        {R"(^waypoint mode (\d+): .*$)", "РЕЖИМ $1: ПЯТЫЙ БОСС УХОДИТ С ТОЧКИ ТОЛЬКО В РЕЖИМЕ 1 (ПОЛЕТ) ИЛИ 2 (ТЕЛЕПОРТ)"_cp1251},
        {R"(^waypoint variant 0: the fifth boss does not attack there$)", "ВАРИАНТ 0: ПЯТЫЙ БОСС ЗДЕСЬ НЕ АТАКУЕТ"_cp1251},
        {R"(^the hero does not land on a platform after its birth \(it falls off the screen\) at (.+) ms frames$)",
         "ГЕРОЙ НЕ ВСТАЕТ НА ПЛАТФОРМУ (ПАДАЕТ С ЭКРАНА) ПРИ КАДРАХ $1 МС"_cp1251},
        {R"(^coins from this bonus spot land out of the hero's reach, in cell \((\d+), (\d+)\), at (.+) ms frames$)",
         "МОНЕТЫ ОТСЮДА ПАДАЮТ ТУДА, КУДА ГЕРОЙ НЕ ДОСТАЕТ: В КЛЕТКУ ($1, $2), ПРИ КАДРАХ $3 МС"_cp1251},
        {R"(^coins from this bonus spot do not come to rest within their (\d+) ms at (.+) ms frames$)",
         "МОНЕТЫ ОТСЮДА НЕ УСПЕВАЮТ ЛЕЧЬ ЗА $1 МС ПРИ КАДРАХ $2 МС"_cp1251},
        {R"(^a bonus level without bonus spots: no coin falls$)", "БОНУСНЫЙ УРОВЕНЬ БЕЗ МЕСТ ДЛЯ БОНУСОВ: МОНЕТЫ НЕ ПАДАЮТ"_cp1251},
        {R"(^a bonus level with no bonus kind on: .*$)", "БОНУСНЫЙ УРОВЕНЬ БЕЗ ВИДОВ БОНУСОВ: МОНЕТЫ НЕ ПАДАЮТ"_cp1251},
        {R"(^theme (\d+) has no background.*$)", "МИР $1 БЕЗ ФОНА (МИРЫ ОТ 1 ДО 5)"_cp1251},
        {R"(^levelType (\d+) is none of.*$)", "ТИП $1 НЕ ОБЫЧНЫЙ (1), НЕ БОНУСНЫЙ (2) И НЕ БОСС (3)"_cp1251},
        {R"(^bossNumber (\d+) names no boss.*$)", "БОССА $1 НЕТ (БОССЫ ОТ 1 ДО 5): ПОБЕЖДАТЬ НЕКОГО"_cp1251},
        {R"(^item (\d+) is no item code.*$)", "ПРЕДМЕТА $1 НЕТ (КОДЫ ОТ 1 ДО 15)"_cp1251},
        {R"(^start (\d+) is no actor.*$)", "СТАРТ $1 НЕ ГЕРОЙ И НЕ МОНСТР"_cp1251},
        {R"(^patrol (\d+) without a passive monster.*$)", "ПАТРУЛЬ $1 БЕЗ ХОДОКА В КЛЕТКЕ"_cp1251},
        {R"(^the hero's moves at (\d+) ms frames are too many to search$)", "ХОДОВ ГЕРОЯ ПРИ КАДРАХ $1 МС СЛИШКОМ МНОГО ДЛЯ ПОИСКА"_cp1251},
    };
    std::vector<SPattern> out;
    // Compiling a std::regex is costly, so it happens once here and not for each message. A
    // malformed pattern shows up only at run time, as a std::regex_error thrown by the first call.
    for (const auto& [en, ru] : table) out.push_back({std::regex(en), ru});
    return out;
  }();
  return patterns;
}

}  // namespace

std::string ProblemTextRu(const SLevelProblem& problem) {
  for (const SPattern& p : Patterns()) {
    std::smatch m;
    // regex_match wants the entire message to fit. Words the checker adds at the end therefore
    // make a form fail, unless its pattern ends in .*, which accepts the tail and leaves it out of
    // the Russian text.
    if (!std::regex_match(problem.what, m, p.pattern)) continue;
    std::string out;
    for (size_t i = 0; i < p.russian.size(); ++i) {
      const char c = p.russian[i];
      // A reference is "$" and a single digit from 1 to 9, so "$12" would mean group 1 followed by
      // a 2. A "$" before anything else, or at the very end, is copied as it stands. Cyrillic
      // letters lie above 127 in Windows-1251 and cannot be taken for "$".
      if (c == '$' && i + 1 < p.russian.size() && p.russian[i + 1] >= '1' && p.russian[i + 1] <= '9') {
        // Captured numbers pass through Names unchanged. A reference beyond the pattern's groups
        // gives an empty string, since std::smatch returns an unmatched entry for it.
        out += Names(m[p.russian[i + 1] - '0'].str());
        // Together with the loop's own increment this passes both the "$" and its digit, which
        // would otherwise be printed after the inserted text.
        ++i;
      } else {
        out += c;
      }
    }
    return out;
  }
  return problem.what;
}

std::string FormatProblemRu(const SLevelProblem& problem) {
  const std::string text = ProblemTextRu(problem);
  // The column alone decides: when it is negative the row is not looked at.
  if (problem.col < 0) return text;
  return std::string("КЛЕТКА ("_cp1251) + std::to_string(problem.col) + ", " + std::to_string(problem.row) + "): " + text;
}
