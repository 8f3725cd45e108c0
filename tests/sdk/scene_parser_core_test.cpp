// The scene-data parser's core: the document and root checks, the dispatch of top-level names, what is refused
// before TinyXML parses (deep nesting, many attributes, cut-off UTF-8), the name tables and material lookup, the
// uid readers, the unique-children check and path resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "parser_test_support.h"
#include "sdk/parser/SceneParser.h"
#include "sdk/parser/SceneParserContext.h"
#include "sdk/parser/StringHashMap.h"

namespace Zorvan {
namespace {

std::string loadFailure(const std::string& xml) {
  SceneParserContext context;
  Vector<Reference<SceneNode>> nodes;
  return parserFailureOf([&] { loadText(context, xml, nodes); });
}

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

std::string manyAttributes(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=''";
  return text;
}

std::string nested(int depth) {
  std::string xml;
  for (int i = 0; i < depth; ++i) xml += "<a>";
  for (int i = 0; i < depth; ++i) xml += "</a>";
  return xml;
}

// Numbers meant as counts or indices are refused when negative, with the element that holds them.
TEST(SceneParserCore, NegativeCountsAndIndicesAreRefused) {
  const std::string surface =
      "<parametric_surface><name>p</name><shader><shader>c</shader></shader><num_u>1</num_u>"
      "<num_v>1</num_v>";
  const std::string mesh = "<mesh><name>m</name><normal_smoothing>false</normal_smoothing>";
  const struct {
    std::string element;
    std::string expected;
  } cases[] = {
      {surface + "<num_surfaces>-1</num_surfaces></parametric_surface>",
       "num_surfaces must be >= 0." + locationOf("parametric_surface", 1, 12)},
      {mesh + "<max_num_subdivisions>-1</max_num_subdivisions></mesh>",
       "max_num_subdivisions must be >= 0." + locationOf("mesh", 1, 12)},
      {"<material><name>d</name><diffuse><layer>-1</layer></diffuse></material>",
       "layer must be >= 0." + locationOf("diffuse", 1, 36)},
      {"<material><name>t</name><diffuse_transmitter><layer>-2147483648</layer></diffuse_transmitter></material>",
       "layer must be >= 0." + locationOf("diffuse_transmitter", 1, 36)},
      {"<material><name>s</name><sunsky><sundir>0 0 1</sundir><turbidity>2</turbidity><sun_layer>-1</sun_layer>"
       "</sunsky></material>",
       "sun_layer must be >= 0." + locationOf("sunsky", 1, 36)},
      {"<skylight><sundir>0 0 1</sundir><turbidity>2</turbidity><sky_layer>-3</sky_layer></skylight>",
       "sky_layer must be >= 0." + locationOf("skylight", 1, 12)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(loadFailure("<scenedata>" + c.element + "</scenedata>"), "SceneParserExcep: " + c.expected) << c.element;
  // Zero is a count like any other.
  EXPECT_EQ(loadFailure("<scenedata>" + surface + "<num_surfaces>0</num_surfaces></parametric_surface>" + mesh +
                        "<max_num_subdivisions>0</max_num_subdivisions><embedded/></mesh></scenedata>"),
            testsupport::kNothingThrown);
}

TEST(SceneParserCore, DocumentAndRootFailures) {
  const struct {
    std::string xml;
    std::string expected;
  } cases[] = {
      {"<?xml version=\"1.0\"?>\n<scenedata>\n  <!-- nothing yet -->\n  text\n</scenedata>\n",
       testsupport::kNothingThrown},
      {"<scenedata/>", testsupport::kNothingThrown},
      {"<scene></scene>", "SceneParserExcep: Unknown root element 'scene'"},
      {"<SceneData></SceneData>", "SceneParserExcep: Unknown root element 'SceneData'"},
      {"<!-- only a comment -->", "SceneParserExcep: Could not find a root element in file 'doc.zvm'."},
      {"<scenedata><a>1</b></scenedata>",
       "SceneParserExcep: failed to load XML doc from path 'doc.zvm': Error reading end tag.  (Line 1, column 16.)"},
      {"<scenedata><Material/></scenedata>", "SceneParserExcep: Unknown element type: Material"},
      {"<scenedata>\n<materials/></scenedata>", "SceneParserExcep: Unknown element type: materials"},
      // 256 levels in all are read; one more is refused before TinyXML parses anything.
      {"<scenedata>" + nested(255) + "</scenedata>", "SceneParserExcep: Unknown element type: a"},
      {"<scenedata>" + nested(256) + "</scenedata>",
       "SceneParserExcep: failed to load XML doc from path 'doc.zvm': Elements nest deeper than 256 levels."},
      {nested(100000),
       "SceneParserExcep: failed to load XML doc from path 'doc.zvm': Elements nest deeper than 256 "
       "levels."},
      // Read as TinyXML reads them, these nest 100,000 levels deep: the cut-off sequence makes it step over each
      // end tag, the character reference over the quote that ends its value.
      {"<?xml version=\"1.0\"?><scenedata>" + repeated("<x>\xF0</x>", 100000) + "</scenedata>",
       "SceneParserExcep: failed to load XML doc from path 'doc.zvm': Invalid UTF-8 at line 1, column 36: a "
       "multi-byte sequence is cut off."},
      {"<scenedata><a b=\"&#x\" c='x1;\">" + repeated("<x>", 100000) + "'></a></scenedata>",
       "SceneParserExcep: failed to load XML doc from path 'doc.zvm': The character reference at line 1, column 18 "
       "does not end with ';' inside its text."},
      // A flat document of many elements with an unquoted value is TinyXML's to read; one with a reference that
      // does not end is refused for what it is.
      {"<scenedata note=yes>" + repeated("<a><b/></a>", 200) + "</scenedata>",
       "SceneParserExcep: Unknown element type: a"},
      // A quote inside an unquoted value ends TinyXML's parse there, however deep the rest would nest.
      {"<scenedata><a x=1\"2>" + nested(100000) + "</a></scenedata>",
       "SceneParserExcep: failed to load XML doc from path 'doc.zvm': Error reading Attributes.  (Line 1, column "
       "18.)"},
      {"<scenedata>" + repeated("<a><b/></a>", 200) + "&#x41</scenedata>",
       "SceneParserExcep: failed to load XML doc from path 'doc.zvm': The character reference at line 1, column "
       "2212 does not end with ';' inside its text."},
      // TinyXML compares each attribute's name with all before it.
      {"<scenedata><material" + manyAttributes(100000) + "/></scenedata>",
       "SceneParserExcep: failed to load XML doc from path 'doc.zvm': Element 'material' at line 1, column 12 has "
       "more than 256 attributes."},
  };
  for (const auto& c : cases) EXPECT_EQ(loadFailure(c.xml), c.expected) << c.xml.substr(0, 80);
}

TEST(SceneParserCore, NodesFollowThoseGivenAndStayWhenALaterElementFails) {
  SceneParserContext context;
  Vector<Reference<SceneNode>> nodes;
  const Reference<SceneNode> earlier(new SceneNodeMaterial());
  nodes.push_back(earlier);
  const std::string xml =
      "<scenedata><material><name>a</name><null_material/></material>"
      "<medium><name>m</name><dermis><hemoglobin_fraction>0.5</hemoglobin_fraction></dermis></medium>"
      "<material><name>b</name><exit_portal/></material><Camera/><material><name>c</name><null_material/></material>"
      "</scenedata>";
  EXPECT_EQ(parserFailureOf([&] { loadText(context, xml, nodes); }), "SceneParserExcep: Unknown element type: Camera");
  ASSERT_EQ(nodes.size(), 4u);
  EXPECT_EQ(nodes[0], earlier);
  EXPECT_EQ(nodes[1]->getName().toStdString(), "a");
  EXPECT_EQ(nodes[2]->getName().toStdString(), "m");
  EXPECT_EQ(nodes[3]->getName().toStdString(), "b");
  EXPECT_TRUE(SceneParser::isMaterialDefined(context, String("b")));
  EXPECT_FALSE(SceneParser::isMaterialDefined(context, String("c")));
}

TEST(SceneParserCore, DocumentsAreReadFromRegularFilesOnly) {
  SceneParserContext context;
  Vector<Reference<SceneNode>> nodes;
  EXPECT_EQ(parserFailureOf([&] { SceneParser::loadSceneData(context, String("/nonexistent/m.zvm"), nodes, {}); }),
            "SceneParserExcep: Failed to open file '/nonexistent/m.zvm': No such file or directory.");
  EXPECT_EQ(parserFailureOf([&] { SceneParser::loadSceneData(context, String("/tmp"), nodes, {}); }),
            "SceneParserExcep: Failed to open file '/tmp': it is a folder, not a regular file.");
  EXPECT_EQ(nodes.size(), 0u);
}

TEST(SceneParserCore, NameTablesReplaceGrowAndFindEveryKey) {
  StringHashMap<int> map;
  EXPECT_EQ(map.bucketCount(), 4u);
  const auto first = map.insert(String("glass"), 1);
  const auto again = map.insert(String("glass"), 2);
  EXPECT_EQ(map.count(), 1u);
  EXPECT_EQ(first.bucket, again.bucket);
  EXPECT_EQ(first.entry, again.entry);
  EXPECT_EQ(*map.find(String("glass")), 2);

  // Keys with a byte 0xFF and the empty key are keys like any other.
  map.insert(String("\xff"
                    "x"),
             3);
  map.insert(String(""), 4);
  EXPECT_EQ(*map.find(String("\xff"
                             "x")),
            3);
  EXPECT_EQ(*map.find(String("")), 4);
  EXPECT_EQ(map.find(String("GLASS")), nullptr);

  for (int i = 3; map.count() < 36; ++i) map.insert(String("material " + std::to_string(i)), i);
  EXPECT_EQ(map.bucketCount(), 8u);
  for (int i = 3; map.count() < 72; ++i) map.insert(String("material " + std::to_string(i)), i);
  EXPECT_EQ(map.bucketCount(), 16u);
  EXPECT_EQ(*map.find(String("glass")), 2);
  EXPECT_EQ(*map.find(String("material 3")), 3);
  EXPECT_EQ(*map.find(String("")), 4);

  // operator[] inserts an empty value for a new key and hands out the stored one for a known key.
  EXPECT_EQ(map[String("new")], 0);
  map[String("new")] = 9;
  EXPECT_EQ(*map.find(String("new")), 9);
  EXPECT_EQ(map.count(), 73u);
}

TEST(SceneParserCore, NameTablesSpreadRealisticNames) {
  // Material names as exporters write them must not pile into one bucket.
  StringHashMap<int> map;
  for (int i = 0; i < 1000; ++i) map.insert(String("Material." + std::to_string(i)), i);
  uint64_t largest = 0;
  for (uint64_t b = 0; b < map.bucketCount(); ++b) largest = std::max(largest, map.bucket(b).size());
  EXPECT_LE(largest, 32u);
}

// FNV-1a's low bits depend only on the low bits of its state and of the bytes, so names whose 64-bit hashes agree
// in their low 20 bits can be built stage by stage: at each stage two blocks of three characters that take the
// state to the same low 20 bits, found by trying blocks in turn; every choice of one block per stage collides.
std::vector<std::string> namesSharingLowFnvBits(int stages) {
  constexpr uint64_t kMask = (1u << 20) - 1;
  constexpr uint64_t kPrime = 1099511628211ull;
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  auto blockOf = [&](int index) {
    return std::string{alphabet[index / 4096], alphabet[index / 64 % 64], alphabet[index % 64]};
  };
  auto step = [&](uint64_t state, const std::string& block) {
    for (const char c : block) state = ((state ^ static_cast<unsigned char>(c)) * kPrime) & kMask;
    return state;
  };
  std::vector<std::string> names = {""};
  uint64_t state = 14695981039346656037ull & kMask;
  for (int stage = 0; stage < stages; ++stage) {
    std::vector<int> blockAt(kMask + 1, -1);
    std::string pair[2];
    for (int b = 0; b < 64 * 64 * 64 && pair[0].empty(); ++b) {
      int& earlier = blockAt[step(state, blockOf(b))];
      if (earlier >= 0) {
        pair[0] = blockOf(earlier);
        pair[1] = blockOf(b);
      }
      earlier = b;
    }
    if (pair[0].empty()) return {};
    state = step(state, pair[0]);
    std::vector<std::string> longer;
    for (const std::string& name : names)
      for (const std::string& block : pair) longer.push_back(name + block);
    names = std::move(longer);
  }
  return names;
}

uint64_t fnv1a(const std::string& text) {
  uint64_t h = 14695981039346656037ull;
  for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

TEST(SceneParserCore, NameTablesSpreadNamesBuiltToShareOneBucket) {
  const std::vector<std::string> names = namesSharingLowFnvBits(12);
  ASSERT_EQ(names.size(), 4096u);
  // The fixture is hostile: under plain FNV-1a every name would fall into one bucket of any table up to 2^20.
  for (const std::string& name : names) ASSERT_EQ(fnv1a(name) & 0xFFFFF, fnv1a(names[0]) & 0xFFFFF) << name;

  std::string xml = "<scenedata>";
  for (const std::string& name : names) xml += "<material><name>" + name + "</name><null_material/></material>";
  SceneParserContext context;
  Vector<Reference<SceneNode>> nodes;
  loadText(context, xml + "</scenedata>", nodes);
  ASSERT_EQ(context.materials.count(), names.size());
  // Each look-up walks one bucket: 4,096 names in 512 buckets stay far from all in one.
  uint64_t largest = 0;
  for (uint64_t b = 0; b < context.materials.bucketCount(); ++b)
    largest = std::max(largest, context.materials.bucket(b).size());
  EXPECT_LE(largest, 32u);
}

TEST(SceneParserCore, MaterialLookupByName) {
  SceneParserContext context;
  Reference<SceneNodeMaterial> plain(new SceneNodeMaterial());
  Reference<SceneNodeMaterial> alias(new SceneNodeMaterial());
  Reference<SceneNodeMaterial> both(new SceneNodeMaterial());
  context.materials.insert(String("plain"), plain);
  context.materials.insert(String("both"), both);
  context.materialAliases.insert(String("alias"), alias);
  context.materialAliases.insert(String("both"), alias);

  EXPECT_EQ(SceneParser::getMaterialByName(context, String("plain")), plain);
  EXPECT_EQ(SceneParser::getMaterialByName(context, String("alias")), alias);
  EXPECT_EQ(SceneParser::getMaterialByName(context, String("both")), both);
  EXPECT_TRUE(SceneParser::isMaterialDefined(context, String("alias")));
  EXPECT_FALSE(SceneParser::isMaterialDefined(context, String("Plain")));
  EXPECT_EQ(parserFailureOf([&] { SceneParser::getMaterialByName(context, String("Plain")); }),
            "SceneParserExcep: No such material defined 'Plain'");
}

TEST(SceneParserCore, UidReadersNameTheElementsPlace) {
  const std::string loc = locationOf("x", 1, 1);
  const Snippet negative("<x><uid>-1</uid></x>");
  EXPECT_EQ(parserFailureOf([&] { SceneParser::parseChildUnsignedInt(negative.root(), "uid"); }),
            "SceneParserExcep: Failed to parse unsigned integer from '-1'." + loc + loc);
  EXPECT_EQ(parserFailureOf([&] { SceneParser::parseUIDWithDefault(negative.root(), "uid"); }),
            "SceneParserExcep: Failed to parse unsigned integer from '-1'." + loc + loc);

  const Snippet huge("<x><uid>4294967296</uid></x>");
  EXPECT_EQ(parserFailureOf([&] { SceneParser::parseUIDWithDefault(huge.root(), "uid"); }),
            "SceneParserExcep: Value out of range while parsing unsigned integer from '4294967296' (0 to "
            "4294967295)." +
                loc + loc);

  const Snippet missing("<x><name>a</name></x>");
  EXPECT_EQ(SceneParser::parseUIDWithDefault(missing.root(), "uid"), 0xFFFFFFFFu);
  EXPECT_EQ(parserFailureOf([&] { SceneParser::parseChildUnsignedInt(missing.root(), "uid"); }),
            "SceneParserExcep: could not find element 'uid'." + loc + loc);

  const Snippet own("<x>\n <uid> 42 </uid><uid>4x</uid></x>");
  const TiXmlElement& first = *own.root().FirstChildElement();
  EXPECT_EQ(SceneParser::parseElementUnsignedInt(first), 42u);
  EXPECT_EQ(SceneParser::parseUIDWithDefault(own.root(), "uid"), 42u);
  EXPECT_EQ(parserFailureOf([&] { SceneParser::parseElementUnsignedInt(*first.NextSiblingElement()); }),
            "SceneParserExcep: Parse error while parsing unsigned integer from '4x'." + locationOf("uid", 2, 17));
}

TEST(SceneParserCore, UniqueChildrenCheckNamesTheRepeatedChild) {
  const char* const names[] = {"a", "b", nullptr};
  const Snippet fine("<x><a/><b/><c/><c/></x>");
  EXPECT_EQ(parserFailureOf([&] { SceneParser::checkChildElementsUnique(fine.root(), names); }),
            testsupport::kNothingThrown);
  const Snippet repeated("<x><a/><b/>\n  <a/></x>");
  EXPECT_EQ(parserFailureOf([&] { SceneParser::checkChildElementsUnique(repeated.root(), names); }),
            "SceneParserExcep: Found unexpected element 'a' (Already parsed element called 'a') in element 'x'. "
            "(Around line 2, column 3)");
}

TEST(SceneParserCore, PathsResolveAgainstTheBaseDirectory) {
  const struct {
    const char* base;
    const char* path;
    const char* expected;
  } cases[] = {
      {"/docs/materials", "tex/wood.png", "/docs/materials/tex/wood.png"},
      {"/docs/materials", "/abs/wood.png", "/abs/wood.png"},
      {"/docs/materials", "\\share\\wood.png", "\\share\\wood.png"},
      {"/docs/materials", "C:wood.png", "C:wood.png"},
      {"", "wood.png", "wood.png"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SceneParser::resolvePath(String(c.base), String(c.path)).toStdString(), c.expected) << c.path;
}

}  // namespace
}  // namespace Zorvan
