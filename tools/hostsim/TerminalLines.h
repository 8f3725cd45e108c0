// hostsim's lines on its standard output and error. Every line is escaped as a whole before it is printed, so text
// from documents, paths, the plug-in's console and the renderer (a control character, an escape sequence, a line
// end, bytes that are no UTF-8) shows as escapes and can neither start a line of its own nor drive the terminal.
// The lines that say what hostsim is doing go to the standard error; on a terminal the last of them stays open and
// counts the seconds the step takes, in place, until the next line is printed.
#pragma once

#include <string>

// One line on the standard output: the formatted text, escaped, and a line end.
void printLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One line on the standard error, after what the standard output holds so far: "hostsim: ", the formatted text,
// escaped, and a line end.
void printFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A text of several lines (a message dialog's), on the standard output: its first line after the lead, the lines
// after it indented by two spaces, so that none of them passes for a line of hostsim's own; each line escaped.
void printTextLines(const std::string& lead, const std::string& text);

// A text of the plug-in's console, as the host's console shows it: line ends before and after it are empty lines
// around it (the plug-in's banner has them), every other character is escaped.
void printConsoleText(const std::string& text);

// A step that may take longer than a second, said before it starts on the standard error: the formatted text,
// escaped ("Reading the model 'x.obj' (12.3 MB)..."). Elsewhere than on a terminal it is one line; on a terminal
// the line stays open and shows the seconds the step has taken so far, updated in place every second, until the
// next line hostsim prints (or endStepLine) ends it.
void announceStep(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends the open step line on a terminal, so that what comes next starts a line of its own; nothing elsewhere.
void endStepLine();
