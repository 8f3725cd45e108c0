// Messages the host sends a node about the elements of its description, and the value of a bitmap-button
// element.
#pragma once

#include "platform/host/DescID.h"
#include "platform/host/GeData.h"

class BaseBitmap;
class BaseList2D;

// A button of the node's description was pressed; the data is a DescriptionCommand.
constexpr LONG MSG_DESCRIPTION_COMMAND = 18;
// The host asks for the image of a bitmap-button element; the data is a DescriptionGetBitmap.
constexpr LONG MSG_DESCRIPTION_GETBITMAP = 27;

struct DescriptionCommand {
  DescID id;
};

struct DescriptionGetBitmap {
  DescID id;
  // Filled by the node with a bitmap that the host owns from then on; left null for no image.
  BaseBitmap* bmp = nullptr;
};

// The data type of a bitmap-button element's value.
constexpr LONG DTYPE_BITMAPBUTTON_DATA = 1001053;

// A bitmap-button element's value: the node it belongs to and the element's description id. dirty changes
// when the image should be asked for again.
struct BitmapButtonStruct {
  BaseList2D* node = nullptr;
  DescID id;
  LONG dirty = 0;
};

// The value as parameter data (a container whose id is DTYPE_BITMAPBUTTON_DATA), and back; false when the
// data holds no bitmap-button value.
GeData BitmapButtonData(const BitmapButtonStruct& value);
bool GetBitmapButtonData(const GeData& data, BitmapButtonStruct& value);

// Host side: asks the node for the image of its bitmap-button element as the host's attribute manager does;
// the caller owns the bitmap returned (null when the node gave none).
BaseBitmap* HostRequestBitmap(BaseList2D* node, LONG elementId);
