#include "source/PluginRegistration.h"

#include "source/command/BakeZorvanMaterialCommand.h"
#include "source/command/ConvertMatsCommand.h"
#include "source/command/CreateInstancesCommand.h"
#include "source/command/GenerateUVWTagCommand.h"
#include "source/command/HeaderCustomGui.h"
#include "source/command/ImportZvmCommand.h"
#include "source/command/MyAboutCommand.h"
#include "source/command/NewZorvanMatCommand.h"
#include "source/command/PauseCommand.h"
#include "source/command/QuickRenderCommand.h"
#include "source/command/ResumeCommand.h"
#include "source/command/TonemappingCommand.h"
#include "source/command/UpdateCommand.h"
#include "source/object/ZorvanInstanceObject.h"
#include "source/object/ZorvanMessageData.h"
#include "source/object/ZorvanRenderSettings.h"
#include "source/object/ZorvanSectionPlaneObject.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/ZslBlendShader.h"
#include "source/shader/ZslGradientShader.h"
#include "source/shader/ZslNoiseShader.h"
#include "source/shader/ZslNormalShader.h"
#include "source/shader/ZslShader.h"
#include "source/tag/CameraTag.h"
#include "source/tag/MyExitPortalTag.h"
#include "source/tag/MyLightTag.h"
#include "source/tag/SubdivisionTag.h"
#include "source/tag/ZorvanCompositingTag.h"

namespace {

using RegisterFunction = bool (*)();

// The host lists the classes in this order. Classes join at their place as they come:
//   light, exit-portal, camera, subdivision and compositing tags; the UVW-tag, bake, about,
//   convert-materials, import, quick-render, create-instances and new-material commands; the resume,
//   pause, update-image and tonemapping commands; the instance and section-plane objects; the
//   render-settings video post; the menu separator; the header custom GUI; the ZSL channel shader; the
//   custom material; the ZSL noise, blend, gradient and normal shaders; the message plug-in.
const RegisterFunction kRegistrations[] = {
    registerMyLightTag,
    registerMyExitPortalTag,
    registerCameraTag,
    registerSubdivisionTag,
    registerZorvanCompositingTag,
    registerGenerateUVWTagCommand,
    registerBakeZorvanMaterialCommand,
    registerMyAboutCommand,
    registerConvertMatsCommand,
    registerImportZvmCommand,
    registerQuickRenderCommand,
    registerCreateInstancesCommand,
    registerNewZorvanMatCommand,
    registerResumeCommand,
    registerPauseCommand,
    registerUpdateCommand,
    registerTonemappingCommand,
    registerZorvanInstanceObject,
    registerZorvanSectionPlaneObject,
    registerZorvanRenderSettings,
    registerMenuSeparatorCommand,
    registerHeaderCustomGui,
    registerZslShader,
    registerCustomZorvanMaterial,
    registerZslNoiseShader,
    registerZslBlendShader,
    registerZslGradientShader,
    registerZslNormalShader,
    registerZorvanMessageData,
};

}  // namespace

bool registerPluginClasses() {
  for (RegisterFunction registerClass : kRegistrations)
    if (!registerClass()) return false;
  return true;
}
