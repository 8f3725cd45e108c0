// Base of a video-post plug-in's data: a step of the host's render pipeline.
#pragma once

#include "platform/host/NodeData.h"

class PluginVideoPost;
struct VideoPostStruct;

constexpr LONG RENDER_OK = 0;
// The render step failed; the host stops the render.
constexpr LONG RENDER_FAILED = 1;
// The render step failed and has told the user why.
constexpr LONG RENDER_FAILED_REPORTED = 2;
// The user broke the render.
constexpr LONG RENDER_USER_BREAK = 6;

class VideoPostData : public NodeData {
 public:
  virtual LONG Execute(PluginVideoPost* /*node*/, VideoPostStruct* /*vps*/) { return RENDER_OK; }
};
