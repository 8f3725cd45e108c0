// Parameters of the camera tag (plug-in ID_CAMERA_TAG) and the values of its choices: the settings of the
// renderer's camera, image and tone mapping that the host camera lacks. The export reads them from a copy of
// the tag's container.
#pragma once

#include "c4d.h"
#include "res/description/TCameraTag.h"
