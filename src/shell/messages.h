// The numbered texts, help and prompts in English, Spanish and German. Message(n) itself is
// declared in board/hooks.h, since the board layer reports set-up errors with it.
#pragma once
#include "board/hooks.h"

constexpr int MessageCount = 27;

extern int Language;   // 0 English, 1 Spanish, 2 German

void ShowMessage(int number);   // PrintMessage of Message(number)
void SetLanguage(int choice);   // 1 English, 2 Spanish, 3 German; other values keep the language
void ShowHelp();                // the help text, then WaitForEnter
void WaitForEnter();            // the press-Enter prompt, then one line read and dropped
const char* HelpText();         // the help text of the current language
const char* EnterPrompt();      // the press-Enter prompt of the current language
const char* LanguageName(int language);   // 0 English, 1 Spanish, 2 German, in its own language
// Every text from now on as UTF-8 (true) or as the tables' single bytes (false, the default).
void UseUtf8Texts(bool utf8);
