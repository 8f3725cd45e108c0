/*
 * Builds the XML as one string, giving the materials four kinds in turn by their number: a
 * textured diffuse, a phong, a blend and a coating. The blend and the coating name materials
 * written before them, so each reference points backwards to a name already in the document, also
 * when count ends in the middle of a group of four. A count of 0 gives an empty scenedata element.
 */
#include "MaterialDocuments.h"

std::string materialDocument(int64_t count) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<scenedata>\n";
  for (int64_t i = 0; i < count; ++i) {
    const std::string name = "Material." + std::to_string(i);
    xml += "\t<material>\n\t\t<name>" + name + "</name>\n";
    switch (i % 4) {
      case 0:
        // The number in the path gives every diffuse material a texture file name of its own.
        xml += "\t\t<diffuse>\n\t\t\t<texture>\n\t\t\t\t<path>/textures/wood_" + std::to_string(i) +
               ".png</path>\n\t\t\t\t<a>0</a>\n\t\t\t\t<b>1</b>\n\t\t\t\t<c>0</c>\n\t\t\t\t<uv_set_index>0</"
               "uv_set_index>\n"
               "\t\t\t\t<exponent>2.2</exponent>\n\t\t\t\t<smooth>false</smooth>\n\t\t\t</texture>\n"
               "\t\t\t<albedo>\n\t\t\t\t<texture>\n\t\t\t\t\t<texture_index>0</texture_index>\n\t\t\t\t</texture>\n"
               "\t\t\t</albedo>\n\t\t\t<random_triangle_colours>false</random_triangle_colours>\n"
               "\t\t\t<layer>0</layer>\n\t\t</diffuse>\n";
        break;
      case 1:
        xml +=
            "\t\t<phong>\n\t\t\t<diffuse_albedo>\n\t\t\t\t<constant>\n\t\t\t\t\t<rgb>\n\t\t\t\t\t\t<rgb>0.8 0.25 "
            "0.125</rgb>\n\t\t\t\t\t\t<gamma>2.2</gamma>\n\t\t\t\t\t</rgb>\n\t\t\t\t</constant>\n\t\t\t"
            "</diffuse_albedo>\n\t\t\t<exponent>\n\t\t\t\t<constant>1000</constant>\n\t\t\t</exponent>\n"
            "\t\t\t<layer>0</layer>\n\t\t\t<ior>1.5</ior>\n\t\t\t<nk_data></nk_data>\n\t\t</phong>\n";
        break;
      case 2:
        // i is at least 2 here, so neither name goes below 0; Material.6 blends the diffuse
        // Material.4 with the phong Material.5.
        xml += "\t\t<blend>\n\t\t\t<a_name>Material." + std::to_string(i - 2) + "</a_name>\n\t\t\t<b_name>Material." +
               std::to_string(i - 1) +
               "</b_name>\n\t\t\t<blend>\n\t\t\t\t<shader>\n\t\t\t\t\t<shader><![CDATA[def eval(vec3 pos) real : "
               "noise(pos * 10.0)]]></shader>\n\t\t\t\t</shader>\n\t\t\t</blend>\n\t\t\t<step_blend>false"
               "</step_blend>\n\t\t</blend>\n";
        break;
      default:
        // The substrate is the blend just before it, so Material.7 coats Material.6, and reading
        // it leads through a chain of references.
        xml +=
            "\t\t<coating>\n\t\t\t<thickness>\n\t\t\t\t<constant>0.0001</constant>\n\t\t\t</thickness>\n"
            "\t\t\t<roughness>\n\t\t\t\t<constant>0.05</constant>\n\t\t\t</roughness>\n\t\t\t<layer>0</layer>\n"
            "\t\t\t<ior>1.5</ior>\n\t\t\t<interference>false</interference>\n\t\t\t<substrate_material_name>"
            "Material." +
            std::to_string(i - 1) + "</substrate_material_name>\n\t\t</coating>\n";
        break;
    }
    xml += "\t</material>\n";
  }
  return xml + "</scenedata>\n";
}
