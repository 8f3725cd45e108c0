// hostsim's lines on its standard output and error. Every line is escaped as a whole before it is printed, so text
// from documents, paths, the plug-in's console and the renderer (a control character, an escape sequence, a line
// end, bytes that are no UTF-8) shows as escapes and can neither start a line of its own nor drive the terminal.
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
