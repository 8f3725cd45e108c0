// A small reader of PLY files (ascii, binary little-endian and binary big-endian; every scalar type and list
// properties) with the call-back interface of the RPly library: open, read the header, register one callback per
// (element, property), then read the body, which calls back once per value in file order.
//
// Nothing read from the input is trusted: element counts must fit in the bytes that follow the header before
// anyone can reserve for them, list lengths must fit in the bytes that remain, and every read stays inside the
// input. Format failures are reported through the error callback and a 0 return; nothing of the reader throws.
// A callback may throw: the exception leaves ply_read as it is, and the handle stays valid for ply_close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "utils/files/FileContents.h"

enum e_ply_storage_mode { PLY_BIG_ENDIAN, PLY_LITTLE_ENDIAN, PLY_ASCII };

// The scalar kinds of the format (each header spelling, old and new, maps to one) and the list kind.
enum e_ply_type {
  PLY_INT8,
  PLY_UINT8,
  PLY_INT16,
  PLY_UINT16,
  PLY_INT32,
  PLY_UINT32,
  PLY_FLOAT32,
  PLY_FLOAT64,
  PLY_LIST
};

struct t_ply_;
struct t_ply_element_;
struct t_ply_property_;
struct t_ply_argument_;
typedef t_ply_* p_ply;
typedef t_ply_element_* p_ply_element;
typedef t_ply_property_* p_ply_property;
typedef t_ply_argument_* p_ply_argument;

// Returns 0 to stop the read (ply_read then returns 0), anything else to go on.
typedef int (*p_ply_read_cb)(p_ply_argument argument);
// Receives every failure the reader reports, as one line of text without a line end.
typedef void (*p_ply_error_cb)(p_ply ply, const char* message);

// What a callback is told about the value it receives.
struct t_ply_argument_ {
  p_ply_element element = nullptr;
  long instance_index = 0;
  p_ply_property property = nullptr;
  long length = 0;       // 1 for a scalar, the entry count for a list
  long value_index = 0;  // -1 for a list's length, then 0, 1, ...
  double value = 0.0;
  void* pdata = nullptr;
  long idata = 0;
};

// Opens the file at name. Null (after reporting through error_cb, when given) when it cannot be opened or read.
// idata and pdata are kept for the caller; a null error_cb reports nothing.
p_ply ply_open(const char* name, p_ply_error_cb error_cb, long idata, void* pdata);
// The same for a file opened already, read up to its size as opened.
p_ply ply_open(OpenedFile file, p_ply_error_cb error_cb, long idata, void* pdata);
// The same over size bytes at data, which are not copied and must outlive the handle.
p_ply ply_open_from_memory(const void* data, size_t size, p_ply_error_cb error_cb, long idata, void* pdata);
// The same over the first size bytes of a file of file_size bytes: its header can be read from them, with every
// count bounded by the whole file's bytes; ply_get_body gives the body's bytes at hand, and ply_read refuses to
// read a body that is not.
p_ply ply_open_from_prefix(const void* data, size_t size, uint64_t file_size, p_ply_error_cb error_cb, long idata,
                           void* pdata);
// Reads and checks the header. 1 on success, 0 on failure.
int ply_read_header(p_ply ply);
// Registers read_cb for the first property named property_name of the first element named element_name, to be
// called with pdata and idata. Returns the element's instance count, or 0 when the element or the property is
// missing (nothing is registered then).
long ply_set_read_cb(p_ply ply, const char* element_name, const char* property_name, p_ply_read_cb read_cb, void* pdata,
                     long idata);
// Reads the body once, calling back for every value of every registered property. 1 when the whole body was
// read, 0 when it is malformed or a callback returned 0.
int ply_read(p_ply ply);
// Releases the handle and everything it holds. 1 on success, 0 for a null handle.
int ply_close(p_ply ply);

// Walking the header: the element after last (the first for a null last), null after the last one.
p_ply_element ply_get_next_element(p_ply ply, p_ply_element last);
p_ply_property ply_get_next_property(p_ply_element element, p_ply_property last);
// Each output pointer may be null. 1 on success, 0 for a null element or property.
int ply_get_element_info(p_ply_element element, const char** name, long* ninstances);
int ply_get_property_info(p_ply_property property, const char** name, e_ply_type* type, e_ply_type* length_type,
                          e_ply_type* value_type);
// The idata and pdata given to ply_open (for an error callback); 1 on success, 0 for a null handle.
int ply_get_ply_user_data(p_ply ply, void** pdata, long* idata);
// The number of body bytes after the header, once the header is read: every element count is bounded by it.
size_t ply_get_body_size(p_ply ply);
// The bytes a value of a scalar type takes in a binary body; 0 for a list.
size_t ply_get_type_size(e_ply_type type);
// The body's bytes at hand and their storage mode, once the header is read, for a caller that decodes a layout it
// knows in one pass of its own instead of calling ply_read. 1 on success, 0 before the header is read.
int ply_get_body(p_ply ply, const unsigned char** data, size_t* size, e_ply_storage_mode* mode);

// The argument accessors for callbacks. Each output pointer may be null; 1 on success, 0 for a null argument.
inline int ply_get_argument_element(p_ply_argument argument, p_ply_element* element, long* instance_index) {
  if (!argument) return 0;
  if (element) *element = argument->element;
  if (instance_index) *instance_index = argument->instance_index;
  return 1;
}

inline int ply_get_argument_property(p_ply_argument argument, p_ply_property* property, long* length,
                                     long* value_index) {
  if (!argument) return 0;
  if (property) *property = argument->property;
  if (length) *length = argument->length;
  if (value_index) *value_index = argument->value_index;
  return 1;
}

inline int ply_get_argument_user_data(p_ply_argument argument, void** pdata, long* idata) {
  if (!argument) return 0;
  if (pdata) *pdata = argument->pdata;
  if (idata) *idata = argument->idata;
  return 1;
}

inline double ply_get_argument_value(p_ply_argument argument) { return argument ? argument->value : 0.0; }

// The reader's texts for a malformed body, for a caller that decodes a body of its own (ply_get_body) and must
// fail as ply_read would: the failure, then where with ply_at_row (rows count from 0, as face indices do).
std::string ply_truncated_body_message();
std::string ply_long_list_message();
std::string ply_negative_list_length_message();
// "<message without its final period> (element '<element>', row <row>)."
std::string ply_at_row(const std::string& message, const std::string& element, long row);
