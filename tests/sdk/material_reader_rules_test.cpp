// The material readers' legacy forms, reference rules and guarded messages, spectra and media limits: one table of
// documents against the exact failure (or none), then the shapes a few accepted documents read into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser_test_support.h"
#include "sdk/material/BasicMedium.h"
#include "sdk/material/BlendMaterial.h"
#include "sdk/material/CoatingMaterial.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/PhongMaterial.h"
#include "sdk/material/Spectrum.h"
#include "sdk/material/SumMaterial.h"
#include "sdk/material/VolumeParam.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "sdk/scene/SceneNodeMedium.h"

namespace Zorvan {
namespace {

// A material element on one line with its kind element alone on the next, starting at column 1.
std::string material(const std::string& name, const std::string& kind, const std::string& extra = "") {
  // The extra elements stay on the first line, so they move no kind element. With a one-letter
  // name the part before them is 24 characters long, so they begin at column 25; the second uid of
  // a scatter_uids list "<uid>7</uid><uid>x</uid>" therefore starts at 24 + 14 + 12 + 1 = 51.
  return "<material><name>" + name + "</name>" + extra + "\n" + kind + "</material>\n";
}

// The smallest kind element that reads without error, for materials that serve merely as something
// to refer to.
const std::string diffuse = "<diffuse/>";

// The document: the root on line 1, then the given elements; material n (from 0) starts on line 2 + 2n and its
// kind element on line 3 + 2n.
std::string doc(const std::string& body) { return "<scenedata>\n" + body + "</scenedata>"; }

// Context and node list are new for every call, so a material or medium registered by one document
// cannot satisfy a reference in another. The nodes are thrown away; what counts is the failure
// text, or the "nothing thrown" marker.
std::string failureOf(const std::string& body) {
  SceneParserContext context;
  Vector<Reference<SceneNode>> nodes;
  return parserFailureOf([&] { loadText(context, doc(body), nodes); });
}

// The caller owns the context, so that it can look at the registered names after reading. Nothing
// is caught here: a document that fails to read ends the calling test with the exception.
Vector<Reference<SceneNode>> read(const std::string& body, SceneParserContext& context) {
  Vector<Reference<SceneNode>> nodes;
  loadText(context, doc(body), nodes);
  return nodes;
}

// Takes the material out of a node as a given kind. The result refers to an object owned by the
// node, so the node list must outlive it.
template <class Kind>
const Kind& kindOf(const Reference<SceneNode>& node) {
  // Casting to a reference throws std::bad_cast on a mismatch, so a wrong node type or material
  // kind fails the test instead of yielding a null pointer to check.
  return dynamic_cast<const Kind&>(*dynamic_cast<const SceneNodeMaterial&>(*node).material);
}

// The value parserFailureOf gives when the document was read without an exception, so accepted and
// refused documents share one comparison.
const std::string ok = testsupport::kNothingThrown;
// Every expected failure begins with this prefix, followed by the message and, where there is one,
// the location.
const std::string fails = "SceneParserExcep: ";

TEST(MaterialReaderRules, DocumentsAgainstTheirExactFailure) {
  const std::string blendAt3 = locationOf("blend", 3, 1);
  const std::string blendAt5 = locationOf("blend", 5, 1);
  // A valid parameter value, so that a row using it fails, if at all, for the reason it is meant
  // to show.
  const std::string param = "<constant>0.5</constant>";
  // Columns count from 1 and follow from the text in front of the element. In the row with texture
  // index 2, "<diffuse>" takes 9 characters, the two texture elements 38 each and "<albedo>" 8,
  // which makes 93, so the reported texture starts at column 94. Renaming a path or element in a
  // body therefore changes the expected column.
  const struct {
    // Neighbouring bodies often differ in one detail to pin down a limit. A start wavelength of
    // 4.000005e-7 is half a picometre above 400 nm and is accepted, while 4.00002e-7 is two
    // picometres above and is refused. The row with 5e-7, 6e-7 and a single value breaks the
    // wavelength limits too, yet reports num_values, which shows that this check comes first.
    std::string body;
    // The whole text is compared, so the stage that failed is visible. For a 2 x 2 table, four
    // one-digit values with three separators need 7 characters. "1 2 3" has 5 and is refused by
    // the size check; the same text padded with spaces to 8 passes that check and fails later,
    // when the fourth value is missing.
    std::string expected;
  } cases[] = {
      // References by name must point backwards; by uid they are only stored.
      {material("Mix", "<blend><a_name>Later</a_name><b_name>Later</b_name><blend>" + param + "</blend></blend>") +
           material("Later", diffuse),
       fails + "Error while parsing blend material: No such material defined 'Later'." + blendAt3},
      {material("Mix", "<blend><a_mat_uid>9</a_mat_uid><b_mat_uid>4</b_mat_uid><blend>" + param + "</blend></blend>") +
           material("Later", diffuse),
       ok},
      {material("Mix", "<blend><b_name>A</b_name><blend>" + param + "</blend></blend>"),
       fails + "Error while parsing blend material: could not find element 'a_name'." + blendAt3 + "." + blendAt3},
      {material("Mix", "<blend><a_mat_uid>-3</a_mat_uid><b_name>A</b_name><blend>" + param + "</blend></blend>"),
       fails + "Error while parsing blend material: Failed to parse unsigned integer from '-3'." + blendAt3 + blendAt3 +
           "." + blendAt3},
      {material("Self", "<blend><a_name>Self</a_name><b_name>Self</b_name><blend>" + param + "</blend></blend>"),
       fails + "Error while parsing blend material: No such material defined 'Self'." + blendAt3},
      {material("A", diffuse) + material("Mix", "<blend><a_name>A</a_name><b_name>A</b_name></blend>"),
       fails + "Failed to find expected element 'blend'." + blendAt5},
      // The legacy blend: blend_factor decides the form, blend_map wins over it.
      {material("A", diffuse) +
           material("Mix",
                    "<blend><blend_factor>0.5</blend_factor><a_name>A</a_name><b_name>A</b_name><texture/>"
                    "</blend>"),
       fails + "Found unexpected element 'texture'." + blendAt5},
      {material("A", diffuse) + material("Mix",
                                         "<blend><blend_factor>half</blend_factor><blend_map><path>/m.png</path>"
                                         "</blend_map><a_name>A</a_name><b_name>A</b_name></blend>"),
       ok},
      {material("A", diffuse) + material("Mix",
                                         "<blend><blend_factor>half</blend_factor><a_name>A</a_name>"
                                         "<b_name>A</b_name></blend>"),
       fails + "Failed to parse double from 'half'." + blendAt5},
      // Sum entries: the guarded block covers the whole entry.
      {material("A", diffuse) + material("S", "<sum><mat><mat_name>A</mat_name></mat></sum>"),
       fails + "Error while parsing sum material: Failed to find expected element 'weight'." + locationOf("mat", 5, 6) +
           "." + locationOf("sum", 5, 1)},
      {material("S", "<sum><mat><mat_name>B</mat_name><weight>" + param + "</weight></mat></sum>"),
       fails + "Error while parsing sum material: No such material defined 'B'." + locationOf("sum", 3, 1)},
      // Coating: a missing thickness reads as none; the substrate is guarded, roughness is not.
      {material("A", diffuse) + material("C", "<coating><roughness>" + param +
                                                  "</roughness><substrate_material_name>A</substrate_material_name>"
                                                  "</coating>"),
       ok},
      {material("C", "<coating><roughness>" + param +
                         "</roughness><substrate_material_name>Z</substrate_material_name></coating>"),
       fails + "Error while parsing coating material: No such material defined 'Z'." + locationOf("coating", 3, 1)},
      {material("C", "<coating><substrate_material_uid>2</substrate_material_uid></coating>"),
       fails + "Failed to find expected element 'roughness'." + locationOf("coating", 3, 1)},
      {material("C",
                "<coating><roughness>0.5</roughness><substrate_material_uid>2</substrate_material_uid>"
                "</coating>"),
       fails +
           "Failed to find child for element 'roughness' - Child should be one of 'constant', 'shader', "
           "'texture'." +
           locationOf("roughness", 3, 10)},
      {material("D",
                "<double_sided_thin><front_material_uid>1</front_material_uid><back_material_uid>2"
                "</back_material_uid><r_f>" +
                    param + "</r_f><front_roughness>" + param + "</front_roughness><back_roughness>" + param +
                    "</back_roughness></double_sided_thin>"),
       fails + "Failed to find expected element 'transmittance'." + locationOf("double_sided_thin", 3, 1)},
      {material("D", "<double_sided_thin><front_material_uid>1</front_material_uid></double_sided_thin>"),
       fails + "Error while parsing double_sided_thin material: could not find element 'back_material_name'." +
           locationOf("double_sided_thin", 3, 1) + "." + locationOf("double_sided_thin", 3, 1)},
      // Legacy phong: a bare exponent (or none) selects it, with its own vocabulary.
      {material("P", "<phong><exponent>500</exponent><diffuse>1 1 1</diffuse><texture/></phong>"),
       fails + "Found unexpected element 'texture'." + locationOf("phong", 3, 1)},
      {material("P",
                "<phong><diffuse_albedo><constant><uniform><value>1</value></uniform></constant>"
                "</diffuse_albedo></phong>"),
       fails + "Found unexpected element 'diffuse_albedo'." + locationOf("phong", 3, 1)},
      {material("P",
                "<phong><exponent>500</exponent><fresnel_scale>x</fresnel_scale><diffuse>1 1 1</diffuse>"
                "</phong>"),
       ok},
      {material("P", "<phong><exponent>500</exponent></phong>"),
       fails + "Failed to find expected element 'diffuse_albedo_spectrum'." + locationOf("phong", 3, 1)},
      {material("P", "<phong><diffuse>1 1 1</diffuse><exponent_map><path>/e.png</path></exponent_map></phong>"),
       fails + "could not find element 'exponent'." + locationOf("phong", 3, 1)},
      // The body: the first kind wins, the name comes before the kind, flags are strict booleans.
      {material("M", "<measured/>"), fails + "no material element of any type found " + locationOf("material", 2, 1)},
      {"<material><diffuse/></material>", fails + "could not find element 'name'." + locationOf("material", 2, 1)},
      {material("M", "<diffuse/><phong><bogus/></phong>"), ok},
      {material("M", diffuse, "<shadow_catcher>yes</shadow_catcher>"),
       fails + "Invalid boolean value (Should be 'true' or 'false')." + locationOf("material", 2, 1)},
      {material("M", "<null_material><backface_emit>true</backface_emit><layer/></null_material>"),
       fails + "Found unexpected element 'layer'." + locationOf("null_material", 3, 1)},
      {material("M", diffuse, "<scatter_uids><uid>7</uid><uid>x</uid></scatter_uids>"),
       fails + "Failed to parse unsigned integer from 'x'." + locationOf("uid", 2, 51) + locationOf("uid", 2, 51)},
      // Allowed children: the surface channels belong to every kind that has them and to none that mixes other
      // materials; a kind's own names stay its own.
      {material("A", diffuse) + material("S", "<sum><layer>1</layer></sum>"),
       fails + "Found unexpected element 'layer'." + locationOf("sum", 5, 1)},
      {material("Mix", "<blend><bump>" + param + "</bump></blend>"),
       fails + "Found unexpected element 'bump'." + blendAt3},
      {material("C", "<coating><transmittance>" + param + "</transmittance></coating>"),
       fails + "Found unexpected element 'transmittance'." + locationOf("coating", 3, 1)},
      {material("G", "<glossy_transparent><layer>2</layer><normal_map/><sigma>1</sigma></glossy_transparent>"),
       fails + "Found unexpected element 'sigma'." + locationOf("glossy_transparent", 3, 1)},
      // Internal media: only media read before the material are found.
      {material("G",
                "<specular><internal_medium_name>water</internal_medium_name><transparent>true</transparent>"
                "</specular>"),
       fails + "Error while loading specular: medium with name 'water' not already defined in scene file."},
      {material("G",
                "<glossy_transparent><internal_medium_name>water</internal_medium_name><exponent>100"
                "</exponent></glossy_transparent>"),
       fails + "Error while loading glossy_transparent: medium with name 'water' not already defined in scene file."},
      {material("G", "<specular><internal_medium_uid>12</internal_medium_uid></specular>"),
       fails + "could not find element 'transparent'." + locationOf("specular", 3, 1)},
      {material("T", "<diffuse_transmitter><internal_medium_name></internal_medium_name></diffuse_transmitter>"), ok},
      {material("T", "<diffuse_transmitter><bump_map/></diffuse_transmitter>"),
       fails + "Found unexpected element 'bump_map'." + locationOf("diffuse_transmitter", 3, 1)},
      // Parameters: texture indices against the textures read so far; a vector has no constant.
      {material("M",
                "<diffuse><texture><path>/a.png</path></texture><texture><path>/b.png</path></texture>"
                "<albedo><texture><texture_index>2</texture_index></texture></albedo></diffuse>"),
       fails + "Texture index '2' is out of bounds: this material has 2 textures." + locationOf("texture", 3, 94)},
      {material("M", "<diffuse><albedo><texture><texture_index>-1</texture_index></texture></albedo></diffuse>"),
       fails + "Texture index '-1' is out of bounds: this material has 0 textures." + locationOf("texture", 3, 18)},
      {material("M", "<diffuse><normal_map><constant>1</constant></normal_map></diffuse>"),
       fails + "Found unexpected element 'constant'." + locationOf("normal_map", 3, 10)},
      {material("M",
                "<diffuse><shared_shader_info><param><bool/></param><shader>x</shader></shared_shader_info>"
                "</diffuse>"),
       fails + "No suitable child element found for param element." + locationOf("param", 3, 30)},
      {material("M",
                "<plugin><plugin_name>p.so</plugin_name><material_name>m</material_name><param><name>n</name>"
                "</param></plugin>"),
       fails + "failed to find valid param type."},
      // Spectra: limits checked in order, wavelengths snapped within a picometre of the visible range.
      {material("M",
                "<diffuse><albedo_spectrum><regular_tabulated><start_wavelength>4.000005e-7</start_wavelength>"
                "<end_wavelength>6.999995e-7</end_wavelength><num_values>2</num_values><values>1 2</values>"
                "</regular_tabulated></albedo_spectrum></diffuse>"),
       ok},
      {material("M",
                "<diffuse><albedo_spectrum><regular_tabulated><start_wavelength>4.00002e-7</start_wavelength>"
                "<end_wavelength>7e-7</end_wavelength><num_values>2</num_values><values>1 2</values>"
                "</regular_tabulated></albedo_spectrum></diffuse>"),
       fails + "start_wavelength must be <= 0.4e-6 m (400 nm)." + locationOf("regular_tabulated", 3, 27)},
      {material("M",
                "<diffuse><albedo_spectrum><regular_tabulated><start_wavelength>5e-7</start_wavelength>"
                "<end_wavelength>6e-7</end_wavelength><num_values>1</num_values><values>1 2</values>"
                "</regular_tabulated></albedo_spectrum></diffuse>"),
       fails + "num_values must be >= 2." + locationOf("regular_tabulated", 3, 27)},
      {material("M",
                "<diffuse><albedo_spectrum><regular_tabulated><start_wavelength>3e-7</start_wavelength>"
                "<end_wavelength>8e-7</end_wavelength><num_values>3</num_values><values>1\t2</values>"
                "</regular_tabulated></albedo_spectrum></diffuse>"),
       fails + "Syntax error while parsing data." + locationOf("regular_tabulated", 3, 27)},
      {material("G",
                "<specular><internal_medium_uid>1</internal_medium_uid><transparent>true</transparent>"
                "<tabulated_transmission_coefficient><start_wavelength>3e-7</start_wavelength><end_wavelength>"
                "8e-7</end_wavelength><num_rows>2</num_rows><num_columns>2</num_columns><values>1 2 3   "
                "</values></tabulated_transmission_coefficient></specular>"),
       fails + "Reached end of string while parsing data." + locationOf("tabulated_transmission_coefficient", 3, 86)},
      // A table larger than its text can hold is refused before anything is allocated.
      {material("G",
                "<specular><internal_medium_uid>1</internal_medium_uid><transparent>true</transparent>"
                "<tabulated_transmission_coefficient><start_wavelength>3e-7</start_wavelength><end_wavelength>"
                "8e-7</end_wavelength><num_rows>2</num_rows><num_columns>2</num_columns><values>1 2 3"
                "</values></tabulated_transmission_coefficient></specular>"),
       fails + "num_rows x num_columns (4) is more than the values text holds." +
           locationOf("tabulated_transmission_coefficient", 3, 86)},
      {material("G",
                "<specular><internal_medium_uid>1</internal_medium_uid><transparent>true</transparent>"
                "<tabulated_transmission_coefficient><start_wavelength>3e-7</start_wavelength><end_wavelength>"
                "8e-7</end_wavelength><num_rows>1000000</num_rows><num_columns>1000000</num_columns><values>1 2"
                "</values></tabulated_transmission_coefficient></specular>"),
       fails + "num_rows x num_columns (1000000000000) is more than the values text holds." +
           locationOf("tabulated_transmission_coefficient", 3, 86)},
      // Media.
      {"<medium><name>m</name></medium>", fails + "Medium type not found. " + locationOf("medium", 2, 1)},
      {"<medium><name>m</name><basic><ior>1.5</ior><cauchy_b_coeff>0</cauchy_b_coeff></basic></medium>",
       fails + "Failed to find expected element 'absorption_coefficient'." + locationOf("basic", 2, 23)},
      {"<medium><name>m</name><basic><ior>1.5</ior><cauchy_b_coeff>0</cauchy_b_coeff><absorption_coefficient>"
       "</absorption_coefficient></basic></medium>",
       fails + "invalid volume parameter type."},
      {"<medium><name>m</name><basic><ior>1.5</ior><cauchy_b_coeff>0</cauchy_b_coeff>"
       "<absorption_coefficient_spectrum><uniform><value>0</value></uniform></absorption_coefficient_spectrum>"
       "<subsurface_scattering><scattering_coefficient_spectrum><uniform><value>1</value></uniform>"
       "</scattering_coefficient_spectrum><phase_function><uniform><g/></uniform></phase_function>"
       "</subsurface_scattering></basic></medium>",
       fails + "Found unexpected element 'g'." + locationOf("uniform", 2, 321)},
  };
  // A mismatch does not stop the loop, so one run reports all rows that differ, with the body
  // printed to identify them.
  for (const auto& c : cases) EXPECT_EQ(failureOf(c.body), c.expected) << c.body;
}

// The two ways of referring to a material leave different traces: a uid is stored for later and
// the node stays null, while a name is looked up at once and fills the node.
TEST(MaterialReaderRules, ReferencesAreStoredByUidOrBoundByName) {
  SceneParserContext context;
  // The name A is used twice, at the start and at the end, so the test can tell which of the two a
  // lookup returns at each point.
  const auto nodes = read(material("A", diffuse) +
                              material("Mix",
                                       "<blend><a_mat_uid>3</a_mat_uid><b_name>A</b_name><blend>"
                                       "<constant>0.5</constant></blend></blend>") +
                              material("S",
                                       "<sum><mat><mat_name>A</mat_name><weight><constant>1</constant></weight>"
                                       "</mat><mat><mat_uid>5</mat_uid><mat_name>A</mat_name><weight>"
                                       "<constant>2</constant></weight></mat></sum>") +
                              material("A", "<null_material/>"),
                          context);
  // Stops here on a wrong count, because the lines below index up to nodes[3].
  ASSERT_EQ(nodes.size(), 4u);
  const auto& blend = kindOf<BlendMaterial>(nodes[1]);
  // No uid 3 is declared in the document, and reading still succeeds because the value is not
  // looked up.
  EXPECT_EQ(blend.a.uid, 3u);
  EXPECT_TRUE(blend.a.node.isNull());
  // A reference bound by name does not record a uid, not even a made-up one.
  EXPECT_EQ(blend.b.uid, SceneNode::NO_UID);
  // Binding happens while the blend is being read, when the first A is the sole material of that
  // name.
  EXPECT_EQ(blend.b.node, nodes[0]);
  const auto& sum = kindOf<SumMaterial>(nodes[2]);
  // The nodes, uids and weights of a sum are parallel lists: entry i of each belongs to the same
  // mat element.
  ASSERT_EQ(sum.material_nodes.size(), 2u);
  EXPECT_EQ(sum.material_nodes[0], nodes[0]);
  // The second entry has both mat_uid and mat_name. The uid wins, so the name is not bound
  // although A exists, and uid 5 is what remains.
  EXPECT_TRUE(sum.material_nodes[1].isNull());
  EXPECT_EQ(sum.material_uids[0], SceneNode::NO_UID);
  EXPECT_EQ(sum.material_uids[1], 5u);
  // Both weights are kept, including the one whose material is not resolved yet.
  EXPECT_EQ(sum.weights.size(), 2u);
  // The later material of a name is the one later lookups find; earlier references keep theirs.
  EXPECT_EQ(SceneParser::getMaterialByName(context, String("A")), nodes[3]);
}

// Older element names must end up in the same fields as the current ones. The documents
// deliberately mix both forms, so the test also shows which one wins.
TEST(MaterialReaderRules, LegacyFormsMapOntoTheCurrentFields) {
  SceneParserContext context;
  const auto nodes =
      read(material("D",
                    "<diffuse><texture><path>a.png</path></texture><colour>1 0 0</colour><albedo><constant>"
                    "<uniform><value>1</value></uniform></constant></albedo><albedo_texture><path>b.png</path>"
                    "</albedo_texture></diffuse>") +
               material("P",
                        "<phong><nk_data>Au</nk_data><diffuse>1 1 1</diffuse><exponent>500</exponent>"
                        "<exponent_map><path>/e.png</path></exponent_map></phong>") +
               material("C",
                        "<coating><roughness><constant>0.5</constant></roughness><substrate_material_uid>1"
                        "</substrate_material_uid></coating>"),
           context);
  const auto& diffuseMaterial = kindOf<DiffuseMaterial>(nodes[0]);
  // The first entry is the plain texture element with a.png. The albedo_texture adds b.png behind
  // it, although it stands last in the document.
  ASSERT_EQ(diffuseMaterial.textures.size(), 2u);
  EXPECT_EQ(diffuseMaterial.textures[1].path.toStdString(), "b.png");
  // A texture without an exponent element gets 1.0.
  EXPECT_EQ(diffuseMaterial.textures[0].exponent, 1.0);
  // The pointer form of the cast gives null on another parameter type, which the ASSERT turns into
  // a readable failure before the index is read.
  const auto* albedo = dynamic_cast<const TextureWavelengthDependentParam*>(diffuseMaterial.albedo.get());
  ASSERT_NE(albedo, nullptr);
  // Index 1 is b.png, so albedo_texture takes precedence over both the colour element and the
  // constant albedo given in the same material.
  EXPECT_EQ(albedo->texture_index, 1);

  // The bare "500" as exponent selects the legacy form of phong, in which diffuse is accepted as
  // the colour.
  const auto& phong = kindOf<PhongMaterial>(nodes[1]);
  const auto* diffuseAlbedo = dynamic_cast<const ConstantWavelengthDependentParam*>(phong.diffuse_albedo.get());
  ASSERT_NE(diffuseAlbedo, nullptr);
  // The legacy colour "1 1 1" becomes a constant parameter over a uniform spectrum.
  EXPECT_EQ(diffuseAlbedo->spectrum->getType(), SPECTRUM_TYPE_UNIFORM);
  // Nothing in the legacy form supplies a specular reflectivity, so the field stays null.
  EXPECT_TRUE(phong.specular_reflectivity.isNull());
  // With both exponent and exponent_map given, the map decides the parameter type. The number is
  // still required: the table above refuses a map without an exponent.
  const auto* exponent = dynamic_cast<const TextureWavelengthIndependentParam*>(phong.exponent.get());
  ASSERT_NE(exponent, nullptr);
  // The map's texture is the first one of this material, hence index 0.
  EXPECT_EQ(exponent->texture_index, 0);
  EXPECT_EQ(phong.nk_data.toStdString(), "Au");

  const auto& coating = kindOf<CoatingMaterial>(nodes[2]);
  // A coating without a thickness element reads as one with a null thickness, so code using the
  // field must allow for that.
  EXPECT_TRUE(coating.thickness.isNull());
  // The substrate is given by uid, so it is stored without checking that such a node exists.
  EXPECT_EQ(coating.substrate.uid, 1u);
}

// Two media share one name, and the first also carries a dermis element, to show how names, kinds
// and missing values are settled.
TEST(MaterialReaderRules, MediaRegisterByNameAndDefaultTheirPrecedence) {
  SceneParserContext context;
  // Has no precedence element, so both media fall back to the reader's own default.
  const std::string basic =
      "<basic><ior>1.3</ior><cauchy_b_coeff>0</cauchy_b_coeff><absorption_coefficient><voxel><voxeldata_path>v.vox"
      "</voxeldata_path><wavelength_dependent>false</wavelength_dependent></voxel></absorption_coefficient></basic>";
  // The first medium has no uid and the second has uid 4, which also tells the two apart when the
  // name is looked up.
  const auto nodes = read("<medium><name>water</name><dermis><hemoglobin_fraction>0.1</hemoglobin_fraction></dermis>" +
                              basic + "</medium>\n<medium><name>water</name><uid>4</uid>" + basic + "</medium>\n",
                          context);
  ASSERT_EQ(nodes.size(), 2u);
  const auto& first = dynamic_cast<const SceneNodeMedium&>(*nodes[0]);
  // The basic element decides the medium's type even though dermis stands before it.
  EXPECT_EQ(first.medium->getType(), MEDIUM_TYPE_BASIC);
  // The reader's default for a missing precedence is 2. A medium node built in code writes 10
  // instead, so the two defaults must not be mixed up.
  EXPECT_EQ(first.medium->precedence, 2);
  // Reading does not hand out uids; a medium without one keeps the "no uid" value.
  EXPECT_EQ(first.getUID(), SceneNode::NO_UID);
  EXPECT_EQ(nodes[1]->getUID(), 4u);
  // The lookup returns a pointer, null if the name is unknown, so it has to be checked before the
  // next line dereferences it.
  ASSERT_NE(context.media.find(String("water")), nullptr);
  // The second "water" has replaced the first in the lookup, while the first still exists in the
  // node list.
  EXPECT_EQ(*context.media.find(String("water")), nodes[1]);
  // Both casts are to references, so a different medium or parameter type throws and fails the
  // test.
  const auto& voxel =
      dynamic_cast<const VoxelVolumeParam&>(*dynamic_cast<const BasicMedium&>(*first.medium).absorption_coefficient);
  EXPECT_EQ(voxel.voxeldata_path.toStdString(), "v.vox");
}

TEST(MaterialReaderRules, SampleDocumentsReadWhole) {
  // Every kind the writer writes, and the legacy vocabulary; the fuzz target starts from these too.
  for (const char* name : {"every_kind.zvm", "legacy_forms.zvm"}) {
    // A new context per document keeps the names of one sample from hiding a missing definition in
    // the other.
    SceneParserContext context;
    Vector<Reference<SceneNode>> nodes;
    const std::string path = std::string(ZV_TEST_DATA_DIR) + "/scene_data/" + name;
    // The marker for "nothing thrown" is the expected value, so a failure prints the parser's
    // message together with the document's name.
    EXPECT_EQ(parserFailureOf([&] { SceneParser::loadSceneData(context, String(path), nodes, {}); }), ok) << name;
    // A load that stops early or skips its elements without an error would leave few nodes and be
    // caught here.
    EXPECT_GT(nodes.size(), 5u) << name;
  }
}

// Feeds single elements to parseElement instead of loading the document, so that elements other
// than materials and media do not have to be readable.
TEST(MaterialReaderRules, ExportedDocumentsReadBack) {
  // The exporter's material documents, and the materials and media of a whole exported scene (its coating has no
  // thickness element), read element by element.
  std::vector<std::string> paths;
  for (const char* name : {"alpha_blend", "blend", "coating", "diffuse", "diffuse_transmitter", "double_sided_thin",
                           "glossy_transparent", "oren_nayar", "phong", "specular"})
    paths.push_back(std::string(ZV_TEST_DATA_DIR) + "/material_export/" + name + ".zvs");
  // The full scene is checked by the same loop as the single-material documents, which is why the
  // loop filters by element name.
  paths.push_back(std::string(ZV_TEST_DATA_DIR) + "/scene_full/scene.zvs");
  for (const std::string& path : paths) {
    ZorvanXMLDoc doc(path);
    // Shared by all elements of one document, so a reference by name finds a material or medium
    // read earlier, and new for the next document.
    SceneParserContext context;
    // Counts the elements actually parsed. Inside this test the name hides the read helper defined
    // above.
    int read = 0;
    for (const TiXmlElement* child = doc.getRootElement()->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
      const std::string name = child->Value();
      // The skipped elements are not counted either.
      if (name != "material" && name != "medium") continue;
      // Elements are parsed in document order, which matters because references by name can point
      // only backwards.
      EXPECT_EQ(parserFailureOf([&] { SceneParser::parseElement(context, *child, {}); }), ok) << path << " " << name;
      ++read;
    }
    // Without this lower bound a document with no material or medium elements would pass, since
    // the loop would have nothing to check.
    EXPECT_GE(read, 3) << path;
  }
}

}  // namespace
}  // namespace Zorvan
