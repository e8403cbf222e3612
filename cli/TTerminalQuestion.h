#pragma once

#include <optional>

#include "IOverwriteQuestion.h"

class TTerminalProgress;

// The overwrite prompt on the terminal: the window's six answers, read as a number from
// standard input. The end of the input or Ctrl+C counts as closing the prompt (skip this
// photo); an unknown answer asks again.
class TTerminalQuestion : public IOverwriteQuestion {
public:
    explicit TTerminalQuestion(TTerminalProgress* progress) : m_progress(progress) {}

    TOverwriteAnswer Ask(const QString& existingPath) override;

    // The answer a typed line stands for; empty when it stands for none.
    static std::optional<TOverwriteAnswer> ParseAnswer(const QString& line);

private:
    TTerminalProgress* m_progress;
};
