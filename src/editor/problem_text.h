// The checker's problems in the words the editor shows (Russian, Windows-1251).
// A message of a form it does not know is shown as the checker wrote it.
#pragma once

#include <string>

#include "level_check/level_rules.h"

std::string ProblemTextRu(const SLevelProblem& problem);
// "КЛЕТКА (3, 7): ..." or the text alone for the level as a whole.
std::string FormatProblemRu(const SLevelProblem& problem);
