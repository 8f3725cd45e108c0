// Feeds arbitrary bytes to the PLY reader, with a callback on every property of the header, then to the PLY
// decoder.
#include <cstddef>
#include <cstdint>

#include "sdk/loader/FormatDecoderPLY.h"
#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/loader/ply/PlyReader.h"
#include "sdk/scene/Mesh.h"
#include "sdk/scene/ZorvanException.h"

namespace {

// Touches everything the callback argument offers; stops the read at a chosen value now and then.
int readValue(p_ply_argument argument) {
  // The outputs start at null and zero, and all of them are fetched before the sum is touched.
  void* pdata = nullptr;
  long idata = 0;
  ply_get_argument_user_data(argument, &pdata, &idata);
  p_ply_element element = nullptr;
  long instance = 0, length = 0, value_index = 0;
  ply_get_argument_element(argument, &element, &instance);
  p_ply_property property = nullptr;
  ply_get_argument_property(argument, &property, &length, &value_index);
  const char* name = nullptr;
  ply_get_element_info(element, &name, nullptr);
  ply_get_property_info(property, &name, nullptr, nullptr, nullptr);
  // This is the double that readEverything registered through ply_set_read_cb, so one running sum
  // collects the values of every property.
  double& sum = *static_cast<double*>(pdata);
  // Each fetched number goes into the sum, and the sum decides the return value, so none of the
  // reads is idle.
  sum += ply_get_argument_value(argument) + static_cast<double>(idata + instance + length + value_index);
  return sum == 12345.0 ? 0 : 1;
}

void readEverything(const uint8_t* data, size_t size) {
  // A null handle means there is nothing to read or close.
  p_ply ply = ply_open_from_memory(data, size, nullptr, 0, nullptr);
  if (!ply) return;
  double sum = 0.0;
  // The order matters: the header must be parsed before elements can be listed, and the callbacks
  // must be in place before ply_read delivers values.
  if (ply_read_header(ply)) {
    long position = 0;
    for (p_ply_element element = ply_get_next_element(ply, nullptr); element;
         element = ply_get_next_element(ply, element)) {
      const char* element_name = nullptr;
      ply_get_element_info(element, &element_name, nullptr);
      for (p_ply_property property = ply_get_next_property(element, nullptr); property;
           property = ply_get_next_property(element, property)) {
        const char* property_name = nullptr;
        ply_get_property_info(property, &property_name, nullptr, nullptr, nullptr);
        // The position comes back as idata: the third property of the header gets 2, counted
        // across elements.
        ply_set_read_cb(ply, element_name, property_name, readValue, &sum, position++);
      }
    }
    ply_read(ply);
  }
  // Reached after a rejected header too, so the handle is released on both paths.
  ply_close(ply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readEverything(data, size);

  Zorvan::Mesh mesh;
  // These two exception types are accepted ways to reject input; any other one escapes and ends
  // the run.
  try {
    FormatDecoderPLY::decodeBuffer(data, size, mesh, 2.0f);
  } catch (const ModelFormatDecoderExcep&) {
  } catch (const Zorvan::ZorvanException&) {
  }
  return 0;
}
