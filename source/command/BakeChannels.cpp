/*
 * Holds the one table of bakeable channels that the dialog and the bake thread both work from.
 */
#include "source/command/BakeChannels.h"

#include "source/shader/CustomZorvanMaterialIds.h"

// The row number is a key: BakeZorvanMaterialThread::fileField lists its file names in this same
// order, so adding or moving a row means changing both places.
const BakeChannel kBakeChannels[7] = {
    {"albedo", ZMAT_ALBEDO_ENABLE, ZMAT_ALBEDO_SHADER, IDC_BAKE_ALBEDO, BAKE_ALBEDO, "_albedo.jpg", true},
    {"exponent", ZMAT_EXPONENT_ENABLE, ZMAT_EXPONENT_SHADER, IDC_BAKE_EXPONENT, BAKE_EXPONENT, "_exponent.jpg", false},
    {"blend", ZMAT_BLEND_ENABLE, ZMAT_BLEND_SHADER, IDC_BAKE_BLEND, BAKE_BLEND, "_alpha.jpg", false},
    {"emission", ZMAT_EMISSION_ENABLE, ZMAT_EMISSION_SHADER, IDC_BAKE_EMISSION, BAKE_EMISSION, "_emission.jpg", true},
    {"bump", ZMAT_BUMP_ENABLE, ZMAT_BUMP_SHADER, IDC_BAKE_BUMP, BAKE_BUMP, "_bump.jpg", false},
    {"displacement", ZMAT_DISPLACEMENT_ENABLE, ZMAT_DISPLACEMENT_SHADER, IDC_BAKE_DISPLACEMENT, BAKE_DISPLACEMENT,
     "_displacement.jpg", false},
    {"sigma", ZMAT_SIGMA_ENABLE, ZMAT_SIGMA_SHADER, IDC_BAKE_SIGMA, BAKE_SIGMA, "_sigma.jpg", false},
};
