#pragma once

class QWidget;

// "Открыть внутренний редактор": asks for the canvas ("Параметры создания") and, after
// "Создать", opens the editor on a new canvas of that size and background. Both windows are
// modal to `owner` and gone when this returns; nothing is handed back.
void RunInsideEditor(QWidget* owner);
