#pragma once

#include <QString>
#include <optional>

// The console the program talks to: standard input for answers, standard error for progress,
// questions and errors, standard output for the summary.
namespace TTerminal {

bool InputIsTerminal();
bool ErrorIsTerminal();

void PrintError(const QString& text);
void PrintOutput(const QString& text);

// One line from standard input without its line end; empty when the input ended or Ctrl+C
// came while waiting.
std::optional<QString> ReadLine();

}  // namespace TTerminal
