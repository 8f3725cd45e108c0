// Dialogs and user areas as the host holds them: each wrapper runs every entry point of the host's base through
// guardEntry, so that nothing thrown reaches the host and the host gets its failure value. A non-modal dialog is
// called by the host long after the command that opened it has returned, so its entries need guards of their own.
//   GuardedDialog<MyDialog> dialog{"the tonemapping dialog"};
#pragma once

#include "c4d.h"
#include "source/EntryGuard.h"

#include <utility>

template <class Dialog>
class GuardedDialog final : public Dialog {
 public:
  template <class... Args>
  explicit GuardedDialog(const char* owner, Args&&... args) : Dialog(std::forward<Args>(args)...), owner_(owner) {}

  Bool CreateLayout() override {
    return guardEntry("CreateLayout", owner_, Bool(FALSE), [&] { return Dialog::CreateLayout(); });
  }
  Bool InitValues() override {
    return guardEntry("InitValues", owner_, Bool(FALSE), [&] { return Dialog::InitValues(); });
  }
  Bool CoreMessage(LONG id, const BaseContainer& msg) override {
    return guardEntry("CoreMessage", owner_, Bool(FALSE), [&] { return Dialog::CoreMessage(id, msg); });
  }
  Bool Command(LONG id, const BaseContainer& msg) override {
    return guardEntry("Command", owner_, Bool(FALSE), [&] { return Dialog::Command(id, msg); });
  }
  // A dialog that cannot tell lets the user close it.
  Bool AskClose() override {
    return guardEntry("AskClose", owner_, Bool(FALSE), [&] { return Dialog::AskClose(); });
  }
  void Timer(const BaseContainer& msg) override {
    guardEntry("Timer", owner_, [&] { Dialog::Timer(msg); });
  }
  void DestroyWindow() override {
    guardEntry("DestroyWindow", owner_, [&] { Dialog::DestroyWindow(); });
  }
  LONG Message(const BaseContainer& msg, BaseContainer& result) override {
    return guardEntry("Message", owner_, LONG(FALSE), [&] { return Dialog::Message(msg, result); });
  }

 private:
  const char* owner_;
};

template <class Area>
class GuardedUserArea final : public Area {
 public:
  template <class... Args>
  explicit GuardedUserArea(const char* owner, Args&&... args) : Area(std::forward<Args>(args)...), owner_(owner) {}

  Bool Init() override {
    return guardEntry("Init", owner_, Bool(FALSE), [&] { return Area::Init(); });
  }
  Bool InitValues() override {
    return guardEntry("InitValues", owner_, Bool(FALSE), [&] { return Area::InitValues(); });
  }
  Bool GetMinSize(LONG& w, LONG& h) override {
    return guardEntry("GetMinSize", owner_, Bool(FALSE), [&] { return Area::GetMinSize(w, h); });
  }
  void Sized(LONG w, LONG h) override {
    guardEntry("Sized", owner_, [&] { Area::Sized(w, h); });
  }
  void DrawMsg(LONG x1, LONG y1, LONG x2, LONG y2, const BaseContainer& msg) override {
    guardEntry("DrawMsg", owner_, [&] { Area::DrawMsg(x1, y1, x2, y2, msg); });
  }
  Bool InputEvent(const BaseContainer& msg) override {
    return guardEntry("InputEvent", owner_, Bool(FALSE), [&] { return Area::InputEvent(msg); });
  }
  Bool CoreMessage(LONG id, const BaseContainer& msg) override {
    return guardEntry("CoreMessage", owner_, Bool(FALSE), [&] { return Area::CoreMessage(id, msg); });
  }
  void Timer(const BaseContainer& msg) override {
    guardEntry("Timer", owner_, [&] { Area::Timer(msg); });
  }
  LONG Message(const BaseContainer& msg, BaseContainer& result) override {
    return guardEntry("Message", owner_, LONG(FALSE), [&] { return Area::Message(msg, result); });
  }

 private:
  const char* owner_;
};
