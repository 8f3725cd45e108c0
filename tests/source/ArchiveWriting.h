// Packed material archives written by the suites: ZIP files with exactly the entries given, hostile names
// and symbolic links included.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace plugintest {

struct ArchiveEntry {
  std::string name;
  std::string contents;
  bool symlink = false;
};

// Writes a ZIP archive with exactly the given entry names (a name ending in "/" is a folder).
inline void writeArchive(const std::string& path, const std::vector<ArchiveEntry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const ArchiveEntry& e : entries) {
    zip_int64_t index;
    if (!e.name.empty() && e.name.back() == '/') {
      index = zip_dir_add(archive, e.name.c_str(), ZIP_FL_ENC_RAW);
    } else {
      zip_source_t* source = zip_source_buffer(archive, e.contents.data(), e.contents.size(), 0);
      index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
    }
    ASSERT_GE(index, 0) << e.name << ": " << zip_strerror(archive);
    if (e.symlink)
      zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

// Header fields of one entry that a test may rewrite to make an archive lie: the same field in the entry's
// central directory record and in its local header.
enum class EntryField { Checksum, DeclaredSize };

// Sets the field of the named entry in the archive's bytes (an archive as writeArchive writes it).
inline void rewriteEntryField(std::string& bytes, const std::string& name, EntryField field, std::uint32_t value) {
  size_t record = bytes.find("PK\x01\x02");
  while (record != std::string::npos && bytes.compare(record + 46, name.size(), name) != 0)
    record = bytes.find("PK\x01\x02", record + 4);
  ASSERT_NE(record, std::string::npos) << name;
  std::uint32_t local = 0;
  std::memcpy(&local, &bytes[record + 42], 4);
  const size_t central = field == EntryField::Checksum ? 16 : 24;
  std::memcpy(&bytes[record + central], &value, 4);
  std::memcpy(&bytes[local + central - 2], &value, 4);
}

}  // namespace plugintest
