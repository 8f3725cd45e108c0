// The mesh element read back: a mesh node written by the scene writer (settings and an external .zvmesh) reads
// into an equal node and mesh; the two embedded XML forms read into the meshes they describe, with their index
// checks; source choice, scale, paths, the name table and the failures with their locations.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model_test_support.h"
#include "scene_reader_test_support.h"
#include "sdk/scene/SceneNodeMesh.h"
#include "tests/support/TemporaryFolder.h"

namespace Zorvan {
namespace {

using model_test::materials;
using model_test::polygons;
using testsupport::TemporaryFolder;

// Builds the geometry that the round trip compares: two materials, a triangle and a quad, a normal
// for each vertex and two uv sets. Material and uv indices deliberately differ from the plain
// counting order, so a writer or reader that mixes up the index lists does not get the same mesh
// back.
Reference<Mesh> builtMesh() {
  Reference<Mesh> mesh(new Mesh());
  // Two uv sets, so each addUVs call below hands over two pairs, one for each set; four calls give
  // records 0 to 3.
  mesh->setMaxNumUVMappings(2);
  Vector<Vec2f> uvs;
  uvs.push_back(Vec2f{0.5f, 0.25f});
  uvs.push_back(Vec2f{1, 0});
  for (int i = 0; i < 4; ++i) mesh->addUVs(uvs);
  mesh->addVertexWithNormal(Vec3f{0, 0, 0}, Vec3f{0, 0, 1});
  mesh->addVertexWithNormal(Vec3f{1, 0, 0}, Vec3f{0, 0, 1});
  mesh->addVertexWithNormal(Vec3f{1, 1, 0}, Vec3f{0, 0, 1});
  // This vertex leaves the plane of the others and has its own normal, of unit length since 0.36 +
  // 0.64 = 1.
  mesh->addVertexWithNormal(Vec3f{0, 1, 0.5f}, Vec3f{0, 0.6f, 0.8f});
  mesh->addUsedMaterial(String("paint"));
  mesh->addUsedMaterial(String("glass"));
  const uint32_t tri[3] = {0, 1, 2};
  const uint32_t quad[4] = {0, 1, 2, 3};
  // Runs against the vertex order: corner 0 of the quad takes uv record 3, corner 3 takes record
  // 0.
  const uint32_t quadUVs[4] = {3, 2, 1, 0};
  // The last argument is the material index in the order of addUsedMaterial, so the triangle is
  // "glass" and the quad that follows is "paint".
  mesh->addTriangle(tri, tri, 1);
  mesh->addQuad(quad, quadUVs, 0);
  mesh->endOfModel();
  return mesh;
}

// Writes a node, reads the document back and writes the result again. The mesh is compared by its
// content and the settings through the text of the second document, so a setting that is added to
// both writer and reader is covered here once it gets a value below.
TEST(MeshReader, WrittenMeshReadsBackEqual) {
  TemporaryFolder folder;
  Reference<SceneNodeMesh> node(new SceneNodeMesh());
  node->setName(String("panel"));
  node->setUID(9);
  node->mesh = builtMesh();
  // Apart from view_dependent_subdivision, the optional settings from here down differ from what
  // the reader gives an absent element (checked in SettingsSourcesPathsAndNames), so a value lost
  // on the way is not hidden by a default.
  node->max_num_subdivisions = 3;
  node->subdivide_pixel_threshold = 2.5;
  node->subdivide_curvature_threshold = 0.125;
  node->displacement_error_threshold = 0.5;
  node->view_dependent_subdivision = false;
  node->subdivision_smoothing = false;
  node->normal_smoothing = true;
  node->merge_vertices_with_same_pos_and_normal = false;
  node->wrap_u = true;
  node->wrap_v = true;
  Vector<Reference<SceneNode>> built;
  built.push_back(node);

  WriteOptions options;
  // The writer and the parser below must be given the same directory, since the mesh goes to a
  // file of its own beside the scene text.
  options.sceneDirectory = String(folder.path().c_str());
  options.scenePath = String("scene.zvs");
  const std::string first = sceneDataDocument(built, options);
  Vector<Reference<SceneNode>> read;
  ASSERT_EQ(readDocument(first, read, SceneParser::ParseDirectories{options.sceneDirectory, String()}),
            testsupport::kNothingThrown);
  // Stops the test before read[0] is used on an empty list.
  ASSERT_EQ(read.size(), 1u);
  // A cast to a reference throws when the node is of another type, so no null check is needed
  // after it.
  const auto& back = dynamic_cast<const SceneNodeMesh&>(*read[0]);
  ASSERT_TRUE(back.mesh);
  EXPECT_TRUE(back.mesh->hasSameFileContent(*node->mesh));
  // Looks for the fixed middle of the path only, because the folder in front of it is temporary
  // and changes from run to run.
  EXPECT_NE(back.external_path.toStdString().find("/scene_meshes/mesh_"), std::string::npos);
  EXPECT_EQ(sceneDataDocument(read, options), first);
}

// In this form a vertex carries its own uvs and a triangle set names its material by text.
// Triangles may come before the vertices they use, so their indices can be judged only against the
// complete vertex list.
TEST(MeshReader, FirstEmbeddedForm) {
  // Vertex 1 names only uv1 in a mesh of two uv sets; material names B, A, B; a triangle set before the vertices;
  // a tri with four numbers uses the first three.
  Reference<SceneNodeMesh> node = readOne<SceneNodeMesh>(
      "<mesh><name>m</name><normal_smoothing>false</normal_smoothing><scale>2</scale><embedded>"
      "<triangle_set><material_name>B</material_name><tri>0 1 2</tri></triangle_set>"
      "<vertex pos='0 0 0' uv0='0.5 0.5' uv1='1 1'/><vertex pos='1 0 0' uv1='0.25 0.75' other='x'/>"
      "<vertex pos='0 1 0'/><vertex pos='1 1 0'/>"
      "<triangle_set><material_name>A</material_name><tri>1 3 2 0</tri></triangle_set>"
      "<triangle_set><material_name>B</material_name><tri> 2 1 3 </tri></triangle_set>"
      "</embedded></mesh>");
  ASSERT_TRUE(node);
  const Mesh& mesh = *node->mesh;
  // The scale of 2 has been multiplied into the positions, so (1 0 0) shows below as (2 0 0), and
  // the node's own scale goes back to 1 so that it is not applied a second time.
  EXPECT_EQ(node->scale, 1.0);
  // Material indices follow first appearance: B becomes 0, A becomes 1, and the third set finds B
  // again and reuses 0.
  EXPECT_EQ(materials(mesh), "[B][A]");
  // Each line gives the corner positions, then the uv indices after the slash, then the material
  // index after the @. The uv indices equal the vertex indices here because uvs belong to
  // vertices; the 0 that ends '1 3 2 0' is dropped.
  EXPECT_EQ(polygons(mesh),
            "t(0 0 0)(2 0 0)(0 2 0)/0 1 2 @0\n"
            "t(2 0 0)(2 2 0)(0 2 0)/1 3 2 @1\n"
            "t(0 2 0)(2 0 0)(2 2 0)/2 1 3 @0\n");
  ASSERT_EQ(mesh.num_uv_mappings, 2u);
  // Four vertices times two sets make 8 pairs, stored vertex by vertex: the pair index is vertex *
  // 2 + set. Vertex 1 therefore owns pairs 2 and 3, and its missing uv0 is filled with zeros so
  // that later vertices keep their places.
  ASSERT_EQ(mesh.uv_pairs.size(), 8u);
  EXPECT_EQ(mesh.uv_pairs[2], (Vec2f{0, 0}));
  EXPECT_EQ(mesh.uv_pairs[3], (Vec2f{0.25f, 0.75f}));
  // No vertex gave a normal, so the list stays empty instead of being padded with zero vectors.
  EXPECT_EQ(mesh.normals.size(), 0u);
}

// Here polygons carry index lists of their own for vertices and uvs, and a material number instead
// of a name. The first t also shows that leading and trailing spaces and a tab are accepted
// between indices.
TEST(MeshReader, SecondEmbeddedForm) {
  // The second uvs record keeps the first one's uv1; a t without uv uses record 0; names may follow polygons.
  Reference<SceneNodeMesh> node = readOne<SceneNodeMesh>(
      "<mesh><name>m</name><normal_smoothing>true</normal_smoothing><scale>0.5</scale><embedded_2>"
      "<expose_uv_set>anything</expose_uv_set>"
      "<v p='0 0 0' n='0 0 2'/><v p='2 0 0' n='0 0 2'/><v p='2 2 0' n='0 0 2'/><v p='0 2 0' n='0 0 2'/>"
      "<uvs uv0='0 0' uv1='1 1'/><uvs uv0='0.5 0.5'/>"
      "<t v=' 0 1\t2 ' uv='1 1 0' m='1'/><t v='0 2 3' m='0'/><q v='0 1 2 3' uv='0 1 1 0' m='0'/>"
      "<used_material_name>a</used_material_name><used_material_name>b</used_material_name>"
      "<used_material_name>a</used_material_name>"
      "</embedded_2></mesh>");
  ASSERT_TRUE(node);
  const Mesh& mesh = *node->mesh;
  // Repeated names are dropped: a, b, a gives two materials, so m='1' means b.
  EXPECT_EQ(materials(mesh), "[a][b]");
  // The scale of 0.5 turns (2 2 0) into (1 1 0). The second line has uv indices 0 0 0 because its
  // t gave none.
  EXPECT_EQ(polygons(mesh),
            "t(0 0 0)(1 0 0)(1 1 0)/1 1 0 @1\n"
            "t(0 0 0)(1 1 0)(0 1 0)/0 0 0 @0\n"
            "q(0 0 0)(1 0 0)(1 1 0)(0 1 0)/0 1 1 0 @0\n");
  // Two records times two sets make 4 pairs; pair 3 is uv1 of record 1, which was left out there
  // and so repeats the (1, 1) of record 0.
  ASSERT_EQ(mesh.uv_pairs.size(), 4u);
  EXPECT_EQ(mesh.uv_pairs[3], (Vec2f{1, 1}));
  ASSERT_EQ(mesh.normals.size(), 4u);
  // The document gives n='0 0 2', and the mesh holds a normal of length 1.
  EXPECT_EQ(mesh.normals[0].z, 1.0f);
}

TEST(MeshReader, SettingsSourcesPathsAndNames) {
  TemporaryFolder folder;
  folder.write("a.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  const std::string absolute = folder / "a.obj";
  // A relative path is resolved against the base directory, while an absolute one loads whatever
  // the base is, even a folder that does not exist or an empty string. With no base, "a.obj" is
  // not found.
  const struct {
    std::string base, path;
    bool loads;
  } paths[] = {
      {folder.path(), "a.obj", true},
      {"/nowhere", absolute, true},
      {"", absolute, true},
      {"", "a.obj", false},
  };
  for (const auto& p : paths) {
    // The unknown child of external is ignored, whereas an unknown child of mesh itself is an
    // error (see 'shape' in Failures).
    const std::string element = "<mesh><name>m</name><normal_smoothing>false</normal_smoothing><external><path>" +
                                p.path + "</path><other/></external></mesh>";
    Reference<SceneNodeMesh> node =
        readOne<SceneNodeMesh>(element, SceneParser::ParseDirectories{String(p.base.c_str()), String()});
    // A failed read leaves node null, which the last row expects; hence the check before it is
    // used below.
    EXPECT_EQ(bool(node), p.loads) << p.base << " " << p.path;
    if (node) {
      // The node keeps the path as the document spells it, not the one joined with the base
      // directory.
      EXPECT_EQ(node->external_path, p.path);
    }
  }

  // Settings left out take the reader's own defaults; embedded wins over external, whose path is then not kept.
  Reference<SceneNodeMesh> node = readOne<SceneNodeMesh>(
      "<mesh><name>m</name><normal_smoothing>true</normal_smoothing><external><path>x.obj</path></external>"
      "<embedded><vertex pos='0 0 0'/></embedded></mesh>");
  ASSERT_TRUE(node);
  EXPECT_TRUE(node->external_path.empty());
  EXPECT_EQ(node->max_num_subdivisions, 0);
  EXPECT_EQ(node->subdivide_pixel_threshold, 0.0);
  EXPECT_TRUE(node->subdivision_smoothing);
  EXPECT_EQ(node->subdivide_curvature_threshold, 0.0);
  EXPECT_TRUE(node->merge_vertices_with_same_pos_and_normal);
  EXPECT_FALSE(node->wrap_u || node->wrap_v || node->view_dependent_subdivision);
  EXPECT_EQ(node->displacement_error_threshold, 0.0);

  // Deferred loading keeps the path and the scale for the scene graph's later pass.
  SceneParserContext deferred;
  // With loading switched off, the missing none.obj is no error, because the file is not opened
  // during parsing.
  deferred.loadExternalMeshes = false;
  Vector<Reference<SceneNode>> nodes;
  ASSERT_EQ(parserFailureOf([&] {
              loadText(deferred,
                       "<scenedata><mesh><name>d</name><normal_smoothing>false</normal_smoothing><scale>3</scale>"
                       "<external><path>none.obj</path></external></mesh></scenedata>",
                       nodes);
            }),
            testsupport::kNothingThrown);
  const auto& later = dynamic_cast<const SceneNodeMesh&>(*nodes[0]);
  // With no vertices to multiply, the scale of 3 has to stay on the node, unlike the embedded
  // forms, which reset it to 1.
  EXPECT_FALSE(later.mesh);
  EXPECT_EQ(later.scale, 3.0);
  EXPECT_EQ(later.external_path, "none.obj");
}

// Reads each faulty element on its own and compares the whole message, so wording, prefix, spacing
// and location are all fixed by this table.
TEST(MeshReader, Failures) {
  TemporaryFolder folder;
  // A folder with a model file's extension, so that the failure comes from opening it and not from
  // its name.
  std::filesystem::create_directories(folder / "dir.obj");
  // The element follows "<scenedata>", which is 11 characters long, so mesh starts at column 12.
  // The external element in the last case comes after the 62 characters of head as well, at 11 +
  // 62 + 1 = 74; changing head moves that column.
  const std::string at = locationOf("mesh", 1, 12);
  // Leaves the mesh element open, so a case can add a scale or a source before closing it.
  const std::string head = "<mesh><name>m</name><normal_smoothing>false</normal_smoothing>";
  const auto embedded = [&](const std::string& geometry) {
    return head + "<embedded>" + geometry + "</embedded></mesh>";
  };
  const auto embedded2 = [&](const std::string& geometry) {
    return head + "<embedded_2>" + geometry + "</embedded_2></mesh>";
  };
  // Three vertices and one material but no uvs: vertex indices 0 to 2 and material 0 are valid, so
  // each case built on it fails only for the detail it adds.
  const std::string tri = "<v p='0 0 0'/><v p='1 0 0'/><v p='0 1 0'/><used_material_name>a</used_material_name>";
  // Errors in the XML carry the name of the form's parser, while errors in the geometry itself
  // begin with "Error while loading mesh". In the second form a t placed before the vertices fails
  // even for index 0, although material names may come later. The range cases rest on a float
  // ending near 3.4e38: 1e39 is too large as it stands, and 1e10 becomes too large at scale 1e30.
  // Uv pair 3 is record 1, set 1, counted as 1 * 2 + 1.
  const struct {
    std::string element;
    // Holds the message without the "SceneParserExcep: " prefix, which the loop adds. Most end
    // with the location of mesh; the malformed normal of the second form has none.
    std::string expected;
  } cases[] = {
      {"<mesh><name>m</name><normal_smoothing>false</normal_smoothing><shape/></mesh>",
       "Found unexpected element 'shape'." + at},
      {"<mesh><name>m</name><embedded/></mesh>", "could not find element 'normal_smoothing'." + at},
      {head + "</mesh>", "Mesh not created. (missing 'embedded', 'embedded_2' or 'external' element) " + at},
      {embedded("<vertex normal='0 0 1'/>"),
       "ZorvanModelParserExcep: Vertex element was missing 'pos' attribute. " + at},
      {embedded("<vertex pos='0 0 0'/><triangle_set><material_name>a</material_name><tri/></triangle_set>"),
       "ZorvanModelParserExcep: Found 'tri' element with no text child. " + at},
      {embedded("<vertex pos='0 0 0'/><triangle_set><material_name>a</material_name><tri>0 1</tri></triangle_set>"),
       "ZorvanModelParserExcep: syntax error while parsing 'tri' element. " + at},
      {embedded("<vertex pos='0 0 0'/><triangle_set><tri>0 0 0</tri></triangle_set>"),
       "ZorvanModelParserExcep: TinyXmlWrapper: could not find element 'material_name' in element 'triangle_set' "
       "(around line 1) " +
           at},
      {embedded("<vertex pos='0 0 x'/>"),
       "ZorvanModelParserExcep: TinyXmlWrapper: Syntax error while parsing real 3-vector from '0 0 x' " + at},
      {embedded("<vertex pos='0 0 0'/><triangle_set><material_name>a</material_name><tri>0 0 5</tri></triangle_set>"),
       "Error while loading mesh: Triangle vertex index is out of bounds. (vertex index=5) " + at},
      {embedded2("<w/>"), "ZorvanModelParser2Excep: Unexpected element 'w'." + at},
      {embedded2("<v p='0 0 0' q='1'/>"),
       "ZorvanModelParser2Excep: Unexpected attribute 'q' while parsing vertex." + at},
      {embedded2("<uvs uv4='0 0'/>"), "ZorvanModelParser2Excep: Unexpected attribute 'uv4' while parsing vertex." + at},
      {embedded2("<v n='0 0 1'/>"), "ZorvanModelParser2Excep: Vertex element was missing 'pos' attribute." + at},
      {embedded2(tri + "<t v='0 1' m='0'/>"),
       "ZorvanModelParser2Excep: syntax error while parsing vertex indices" + at},
      {embedded2(tri + "<t v='0 1 2x' m='0'/>"),
       "ZorvanModelParser2Excep: syntax error while parsing vertex indices" + at},
      {embedded2(tri + "<t v='0 1 +2' m='0'/>"),
       "ZorvanModelParser2Excep: syntax error while parsing vertex indices" + at},
      {embedded2(tri + "<t v='0 1 2' uv='0' m='0'/>"),
       "ZorvanModelParser2Excep: syntax error while parsing uv indices" + at},
      {embedded2(tri + "<t v='0 1 2' m=''/>"),
       "ZorvanModelParser2Excep: syntax error while parsing material index ('m')" + at},
      {embedded2(tri + "<t v='0 1 2' x='0'/>"),
       "ZorvanModelParser2Excep: Unexpected element 'x' while parsing triangle." + at},
      {embedded2(tri + "<q v='0 1 2 0' x='0'/>"),
       "ZorvanModelParser2Excep: Unexpected element 'x' while parsing quad." + at},
      {embedded2(tri + "<t m='0'/>"), "ZorvanModelParser2Excep: Triangle element was missing 'v' attribute." + at},
      {embedded2(tri + "<q v='0 1 2 0'/>"), "ZorvanModelParser2Excep: Quad element was missing 'm' attribute." + at},
      {embedded2("<t v='0 1 2' m='0'/>" + tri),
       "Error while loading mesh: Triangle vertex index is out of bounds. (vertex index=0) " + at},
      {embedded2("<v p='0 0 0' n='0 0 1'/><v p='0 0 0'/>"),
       "Error while loading mesh: Must be zero normals, or normals.size() must equal verts.size() " + at},
      {embedded2("<v p='0 0 0' n='0 0 x'/>"), "Syntax error while parsing real 3-vector from '0 0 x'"},
      // Indices are checked against what the mesh has.
      {embedded2(tri + "<t v='0 1 2' m='1'/>"),
       "ZorvanModelParser2Excep: Triangle material index 1 is out of range: the mesh names 1 used materials." + at},
      {embedded2(tri + "<q v='0 1 2 0' m='3'/>"),
       "ZorvanModelParser2Excep: Quad material index 3 is out of range: the mesh names 1 used materials." + at},
      {embedded2(tri + "<t v='0 1 2' uv='0 0 0' m='0'/>"),
       "ZorvanModelParser2Excep: Triangle element has uv indices but the mesh has no uv sets." + at},
      {embedded2(tri + "<uvs uv0='0 0'/><t v='0 1 2' uv='0 0 1' m='0'/>"),
       "Error while loading mesh: Triangle uv index is out of bounds. (uv index=1) " + at},
      {embedded2(tri + "<t v='0 1 99999999999' m='0'/>"),
       "ZorvanModelParser2Excep: syntax error while parsing vertex indices" + at},
      // Positions and uvs must be finite after scaling, as a mesh file's must be.
      {embedded("<vertex pos='0 0 0'/><vertex pos='0 1e39 0'/>"),
       "Error while loading mesh: Number out of range in vertex 1. " + at},
      {embedded2("<v p='0 0 0'/><v p='1 0 0'/><v p='-1e39 0 0'/>"),
       "Error while loading mesh: Number out of range in vertex 2. " + at},
      // A scale that overflows the float it is applied as is refused before the geometry is read, whatever the
      // form (a binary mesh file does not use it, but a scene that holds it is no whole scene).
      {head + "<scale>1e400</scale><embedded><vertex pos='0 0 1'/></embedded></mesh>",
       "The mesh's scale is not a finite number." + at},
      {head + "<scale>-1e39</scale><embedded_2><v p='0 0 0'/></embedded_2></mesh>",
       "The mesh's scale is not a finite number." + at},
      {head + "<scale>1e400</scale><external><path>m.zvmesh</path></external></mesh>",
       "The mesh's scale is not a finite number." + at},
      {head + "<scale>1e30</scale><embedded_2><v p='0 0 0'/><v p='1e10 0 0'/></embedded_2></mesh>",
       "Error while loading mesh: Number out of range in vertex 1. " + at},
      {embedded("<vertex pos='0 0 0' uv0='0 1e39'/>"),
       "Error while loading mesh: Number out of range in uv pair 0. " + at},
      {embedded2(tri + "<uvs uv0='0 0' uv1='0 0'/><uvs uv0='0 0' uv1='1e39 0'/>"),
       "Error while loading mesh: Number out of range in uv pair 3. " + at},
      {head + "<external><path>" + (folder / "dir.obj") + "</path></external></mesh>",
       "Error loading model '" + (folder / "dir.obj") + "': File open failed: it is a folder, not a regular file. " +
           at},
      {head + "<external><path>" + (folder / "missing.obj") + "</path></external></mesh>",
       "Error loading model '" + (folder / "missing.obj") + "': File open failed: No such file or directory. " + at},
      {head + "<external/></mesh>", "could not find element 'path'." + locationOf("external", 1, 74)},
  };
  for (const auto& c : cases) EXPECT_EQ(readFailure(c.element), "SceneParserExcep: " + c.expected) << c.element;

  // A second mesh of the same name fails; the first stays registered.
  SceneParserContext context;
  // Both reads share one context, since names are checked against the meshes registered there; the
  // first read has to succeed for the second to collide.
  EXPECT_EQ(readFailure(embedded("<vertex pos='0 0 0'/>"), &context), testsupport::kNothingThrown);
  EXPECT_EQ(readFailure(embedded("<vertex pos='1 0 0'/>"), &context),
            "SceneParserExcep: Mesh with name 'm' already defined; mesh names must be unique. " + at);
  ASSERT_TRUE(context.meshes.find(String("m")));
  // x is 0 in the first document and 1 in the second, so this shows that the rejected mesh did not
  // replace the registered one.
  EXPECT_EQ((*context.meshes.find(String("m")))->mesh->verts[0].x, 0.0f);
}

}  // namespace
}  // namespace Zorvan
