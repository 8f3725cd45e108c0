// The modal progress dialog of "Render with Zorvan": it finds the renderer application, runs the export thread,
// polls it every 250 ms and closes once it has ended, telling the user when the export failed.
#pragma once

#include "c4d.h"

class BaseDocument;
class QuickRenderThread;

class QuickRenderDialog : public GeDialog {
 public:
  explicit QuickRenderDialog(BaseDocument* document) : document(document) {}

  Bool CreateLayout() override;
  // Starts the export thread; false (starting nothing) without a document or when the renderer cannot be found.
  Bool InitValues() override;
  // Declines to close while the export runs.
  Bool AskClose() override;
  void Timer(const BaseContainer& message) override;
  // "x" or "q" closes the dialog unless the export runs.
  LONG Message(const BaseContainer& message, BaseContainer& result) override;

  // Whether the export thread ran to the launch; read after the dialog has closed.
  bool succeeded() const { return succeeded_; }

  // Owned; null before the start and after the timer has deleted the ended thread.
  QuickRenderThread* exportThread = nullptr;
  // Not owned.
  BaseDocument* document;

 private:
  bool succeeded_ = false;
};
