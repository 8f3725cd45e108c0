/*
 * Leaves the making of the folder to its PrivateFolder member, giving it the name prefix and the
 * failure message.
 */
#include "source/export/TemporaryTextureFolder.h"

TemporaryTextureFolder::TemporaryTextureFolder(const std::string& parent)
    : folder_(parent, "zorvan_textures_", "Failed to create a private texture folder in '" + parent + "'.") {}
