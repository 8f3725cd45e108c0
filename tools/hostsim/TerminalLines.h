// hostsim's lines on its standard output and error. Every line is escaped as a whole before it is printed, so text
// from documents, paths, the plug-in's console and the renderer (a control character, an escape sequence, a line
// end, bytes that are no UTF-8) shows as escapes and can neither start a line of its own nor drive the terminal.
// Each line on the standard output is written as it is printed, never held back in a buffer, and a write that
// fails is kept to be told. The lines that say what hostsim is doing (its steps) go to the standard error: on a
// terminal the step in hand shows on the last line once it has run a second, counting its seconds in place, below
// the lines printed meanwhile; elsewhere only when asked for, one plain line for each step as it begins.
#pragma once

#include <string>

// One line on the standard output: the formatted text, escaped, and a line end.
void printLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One line on the standard error: "hostsim: ", the formatted text, escaped, and a line end. It waits for no write
// to the standard output, so that the thread that takes the signals can say a stop while the reader of the
// standard output does not read.
void printFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A text of several lines (a message dialog's), on the standard output: its first line after the lead, the lines
// after it indented by two spaces, so that none of them passes for a line of hostsim's own; each line escaped.
void printTextLines(const std::string& lead, const std::string& text);

// A text of the plug-in's console, as the host's console shows it: line ends before and after it are empty lines
// around it (the plug-in's banner has them), every other character is escaped.
void printConsoleText(const std::string& text);

// hostsim's own text (its help, its version) on the standard output as it is.
void printText(const std::string& text);

// A step that may take longer than a second begins: the formatted text ("Reading the model 'x.obj' (12.3
// MB)..."), escaped. The step in hand, if any, ends first.
void announceStep(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The step in hand has ended: on a terminal its line, if it shows, stays with the seconds the step took.
void endStepLine();

// Ends the step in hand when it goes, however the work it stands for ends.
class StepEnd {
 public:
  StepEnd() = default;
  StepEnd(const StepEnd&) = delete;
  StepEnd& operator=(const StepEnd&) = delete;
  ~StepEnd() { endStepLine(); }
};

// Steps are said also when the standard error is no terminal (a file, a pipe), each as one plain line.
void sayStepsOffTerminal();

// The system's words for the first write to the standard output that failed ("No space left on device"); empty
// when none did. A reader that went away (`hostsim ... | head`) is no failure: what it would still have read is
// lost, as it chose.
std::string standardOutputFailure();

// For an exit at once: what the standard output's buffer still holds is written, unless a write of another
// thread holds the stream (one that waits for a reader that does not read).
void flushStandardOutputForExit();
