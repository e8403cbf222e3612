/*
 * Puts the overwrite question on the terminal and turns the typed number into one of six answers.
 * Ask first clears the progress bar and prints the path and the numbered choices once. It then
 * repeats the short prompt until ParseAnswer accepts a line, the input ends or a stop arrives.
 */
#include "TTerminalQuestion.h"

#include <optional>

#include "TInterrupt.h"
#include "TTerminal.h"
#include "TTerminalProgress.h"

namespace {

const QString& PromptText() {
    static const QString text = QStringLiteral(
        "Обнаружено совпадение имен файлов.\n"
        "Что вы хотите сделать?\n"
        "  1  Заменить\n"
        "  2  Заменить, применить для всех\n"
        "  3  Переименовать\n"
        "  4  Переименовать, применить для всех\n"
        "  5  Пропустить\n"
        "  6  Пропустить, применить для всех\n");
    return text;
}

}  // namespace

std::optional<TOverwriteAnswer> TTerminalQuestion::ParseAnswer(const QString& line) {
    // Surrounding spaces are ignored, so " 3 " means rename this one; anything else, such as "7"
    // or "3a", gives no answer and the prompt repeats.
    const QString answer = line.trimmed();
    if (answer == QLatin1String("1")) return TOverwriteAnswer::ReplaceThis;
    if (answer == QLatin1String("2")) return TOverwriteAnswer::ReplaceAll;
    if (answer == QLatin1String("3")) return TOverwriteAnswer::RenameThis;
    if (answer == QLatin1String("4")) return TOverwriteAnswer::RenameAll;
    if (answer == QLatin1String("5")) return TOverwriteAnswer::SkipThis;
    if (answer == QLatin1String("6")) return TOverwriteAnswer::SkipAll;
    return std::nullopt;
}

TOverwriteAnswer TTerminalQuestion::Ask(const QString& existingPath) {
    if (m_progress) m_progress->Clear();
    TTerminal::PrintError(QStringLiteral("\nСовпадение имен файлов...: %1\n").arg(existingPath) +
                          PromptText());
    for (;;) {
        // A stop that is already set when a new prompt is due closes the question without waiting
        // for input.
        if (Interrupted()) return TOverwriteAnswer::Closed;
        TTerminal::PrintError(QStringLiteral("[1-6]: "));
        const std::optional<QString> line = TTerminal::ReadLine();
        // No line means the input ended or a stop came while waiting; the newline finishes the
        // unanswered prompt line.
        if (!line) {
            TTerminal::PrintError(QStringLiteral("\n"));
            return TOverwriteAnswer::Closed;
        }
        if (const auto answer = ParseAnswer(*line)) return *answer;
    }
}
