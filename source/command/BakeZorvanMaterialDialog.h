// The modal "Bake Dialog" of the material bake: the channels to bake, the output path and the bake
// settings. Its bake start clones the object and the material in one undo step and starts the bake thread;
// its timer links the saved images into the cloned material once the thread has ended, then closes it.
#pragma once

#include "c4d.h"

#include <memory>

class BakeZorvanMaterialThread;
class BaseDocument;
class BaseMaterial;
class BaseObject;
class TextureTag;

class BakeZorvanMaterialDialog : public GeDialog {
 public:
  BakeZorvanMaterialDialog(BaseDocument* document, TextureTag* textureTag, BaseObject* object, BaseMaterial* material);
  ~BakeZorvanMaterialDialog() override;

  Bool CreateLayout() override;
  Bool InitValues() override;
  Bool Command(LONG id, const BaseContainer& msg) override;
  Bool AskClose() override;
  void Timer(const BaseContainer& msg) override;
  LONG Message(const BaseContainer& msg, BaseContainer& result) override;

  // The settings of the host's texture bake with the plug-in's own entries, from the gadgets.
  BaseContainer makeBakeSettings() const;
  // Replaces the shader in the material's link by a bitmap shader showing the file; nothing without a
  // material, a file or a shader in the link.
  static void assignBakedImage(LONG shaderId, BaseMaterial* material, const Filename& file);

 protected:
  // Clones, retargets and starts the thread; FALSE when the bake cannot start at all.
  Bool startBake();
  // Takes a thread that was started elsewhere (the bake start, or a test) and waits for it with the timer.
  void waitForThread(std::unique_ptr<BakeZorvanMaterialThread> thread);

  std::unique_ptr<BakeZorvanMaterialThread> bakeThread;
  BaseDocument* document;
  TextureTag* textureTag;
  BaseObject* object;
  BaseMaterial* material;

 private:
  void finishBake();
};
