#include "tools/hostsim/ModelImport.h"

#include "platform/host/BaseContainer.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseSelect.h"
#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/SelectionTag.h"
#include "platform/host/TextureTag.h"
#include "platform/host/UVWTag.h"
#include "sdk/loader/CSModelLoader.h"
#include "sdk/loader/CSModelLoaderExcep.h"
#include "sdk/loader/PlyFaces.h"
#include "sdk/loader/ply/PlyReader.h"
#include "sdk/scene/Mesh.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "tools/hostsim/FailureText.h"
#include "tools/hostsim/FileStart.h"
#include "tools/hostsim/ObjMaterialLibraries.h"
#include "tools/hostsim/SceneSetup.h"
#include "tools/hostsim/TerminalLines.h"
#include "tools/hostsim/DocumentBuilding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>

namespace {

constexpr std::uint64_t kMaxHostCount = std::numeric_limits<LONG>::max();
constexpr LONG kPictureWidth = 960;
constexpr LONG kPictureHeight = 540;

// The horizontal field of view (radians) a new host camera has.
double cameraFieldOfView() {
  BaseObject* camera = BaseObject::Alloc(Ocamera);
  const double fov = camera->GetDataInstance()->GetReal(CAMERA_FOV);
  BaseObject::Free(camera);
  return fov;
}

// The bounds of points, in double precision.
struct DoubleBox {
  std::array<double, 3> low{HUGE_VAL, HUGE_VAL, HUGE_VAL};
  std::array<double, 3> high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};

  void add(const Vector& p) {
    const double v[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], v[k]);
      high[k] = std::max(high[k], v[k]);
    }
  }
};

Vector hostVector(const std::array<double, 3>& v) { return Vector(Real(v[0]), Real(v[1]), Real(v[2])); }

bool isFinite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vector hostPoint(const Vec3f& p, bool rendererAxes) {
  return rendererAxes ? Vector(p.x, p.z, p.y) : Vector(p.x, p.y, p.z);
}

// The uv pair of one uv index in the first mapping (uv_layout 0 keeps a uv index's pairs together).
Vector uvAt(const Zorvan::Mesh& mesh, std::uint32_t uvIndex) {
  const std::uint64_t at = std::uint64_t(uvIndex) * mesh.num_uv_mappings;
  if (mesh.num_uv_mappings == 0 || at >= mesh.uv_pairs.size()) return Vector(0.0f);
  const Vec2f& uv = mesh.uv_pairs[at];
  return Vector(uv.x, uv.y, 0.0f);
}

std::string lowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return extension;
}

// A diffuse custom material per material name, shared by every model of the document that names it. The names
// are looked up in a table: a model may name tens of thousands of materials.
class DocumentMaterials {
 public:
  explicit DocumentMaterials(BaseDocument* document) : document_(document) {
    for (BaseMaterial* m = document->GetFirstMaterial(); m; m = m->GetNext())
      if (m->GetType() == ID_CUSTOM_ZORVAN_MATERIAL) byName_.emplace(toStdString(m->GetName()), m);
  }

  BaseMaterial* named(const std::string& name, std::size_t index) {
    // Keyed by the host's name, as the host compares names.
    const String hostName = toHostString(name);
    const auto [entry, added] = byName_.emplace(toStdString(hostName), nullptr);
    if (added) entry->second = make(hostName, index);
    return entry->second;
  }

 private:
  BaseMaterial* make(const String& name, std::size_t index) {
    static const Vector palette[] = {{0.8f, 0.8f, 0.8f}, {0.7f, 0.25f, 0.2f},  {0.25f, 0.45f, 0.7f},
                                     {0.3f, 0.6f, 0.3f}, {0.75f, 0.65f, 0.3f}, {0.5f, 0.35f, 0.6f}};
    BaseMaterial* material = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
    material->SetName(name);
    BaseContainer* bc = material->GetDataInstance();
    bc->SetLong(ZMAT_TYPE, ZMAT_TYPE_DIFFUSE);
    setChannelSwitchesForMaterialType(nullptr, bc);
    bc->SetVector(ZMAT_ALBEDO_RGB, palette[index % (sizeof palette / sizeof palette[0])]);
    document_->InsertMaterial(material);
    return material;
  }

  BaseDocument* document_;
  std::unordered_map<std::string, BaseMaterial*> byName_;
};

// One polygon selection and texture tag per material the polygons use; all polygons of one material when the
// file names none or one. A material without a name of its own (the decoders call it "default") is named after
// the model, so it is not taken for the export's own default material.
void addMaterialGroups(DocumentMaterials& materials, PolygonObject* object, const Zorvan::Mesh& mesh,
                       const std::string& modelName) {
  const std::size_t names = mesh.used_materials.size();
  std::vector<BaseSelect*> groups(std::max<std::size_t>(names, 1), nullptr);
  std::vector<SelectionTag*> tags(groups.size(), nullptr);
  LONG polygon = 0;
  auto note = [&](std::uint32_t material) {
    const std::size_t k = material < groups.size() ? material : 0;
    if (!tags[k]) {
      tags[k] = SelectionTag::Alloc(Tpolygonselection);
      groups[k] = tags[k]->GetBaseSelect();
    }
    groups[k]->Select(polygon++);
  };
  for (const Zorvan::Mesh::Triangle& t : mesh.triangles) note(t.material_index);
  for (const Zorvan::Mesh::Quad& q : mesh.quads) note(q.material_index);

  std::size_t used = 0;
  for (SelectionTag* tag : tags) used += tag ? 1 : 0;
  TagAppender appender(object);
  for (std::size_t k = 0; k < tags.size(); ++k) {
    if (!tags[k]) continue;
    std::string name = k < names ? mesh.used_materials[k].toStdString() : std::string();
    if (name.empty() || name == "default") name = used > 1 ? modelName + " " + std::to_string(k) : modelName;
    TextureTag* texture = TextureTag::Alloc();
    texture->SetMaterial(materials.named(name, k));
    if (used > 1) {
      tags[k]->SetName(toHostString(name));
      appender.append(tags[k]);
      texture->GetDataInstance()->SetString(TEXTURETAG_RESTRICTION, tags[k]->GetName());
    } else {
      BaseTag* unused = tags[k];
      BaseTag::Free(unused);
    }
    appender.append(texture);
  }
}

// Why a PLY file gave no polygons, read from its header.
std::string whyPlyHasNoPolygons(const std::string& path, const Zorvan::Mesh& mesh) {
  p_ply ply = ply_open(path.c_str(), nullptr, 0, nullptr);
  std::string why;
  if (ply && ply_read_header(ply)) {
    p_ply_element faces = nullptr;
    for (p_ply_element e = ply_get_next_element(ply, nullptr); e && !faces; e = ply_get_next_element(ply, e)) {
      const char* name = nullptr;
      ply_get_element_info(e, &name, nullptr);
      if (std::string(name) == "face") faces = e;
    }
    long rows = 0;
    if (faces) ply_get_element_info(faces, nullptr, &rows);
    bool listed = false;
    for (p_ply_property p = faces ? ply_get_next_property(faces, nullptr) : nullptr; p;
         p = ply_get_next_property(faces, p)) {
      const char* name = nullptr;
      e_ply_type type = PLY_LIST;
      ply_get_property_info(p, &name, &type, nullptr, nullptr);
      for (const char* expected : plyFaceIndexNames) listed |= type == PLY_LIST && std::string(name) == expected;
    }
    if (!faces)
      why = "it has no 'face' element";
    else if (rows == 0)
      why = "its 'face' element has no rows";
    else if (!listed)
      why = "its 'face' element has no list property 'vertex_indices' or 'vertex_index'";
  }
  ply_close(ply);
  if (!why.empty()) return why;
  if (mesh.verts.empty()) return "it has no vertices";
  return "none of its faces has three corners and an area";
}

// A file's size as a reader takes it in: "317 bytes", "4.2 KB", "12.3 MB", "1.5 GB" (units of 1,024).
std::string sizeInWords(std::uintmax_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  const char* const units[] = {"KB", "MB", "GB", "TB"};
  double size = double(bytes) / 1024.0;
  size_t unit = 0;
  for (; size >= 1024.0 && unit + 1 < std::size(units); ++unit) size /= 1024.0;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", size, units[unit]);
  return text;
}

// Why a model file that was read gave no polygons, in words for its user.
std::string whyNoPolygons(const std::string& path, const Zorvan::Mesh& mesh) {
  const std::string extension = lowerExtension(path);
  if (extension == ".ply") return whyPlyHasNoPolygons(path, mesh);
  // Every corner of an OBJ face is a vertex of the mesh.
  if (extension == ".obj") {
    if (howFileStarts(path) == FileStart::utf16)
      return "it is UTF-16 text, and OBJ files are read as UTF-8: save it as UTF-8 (or ASCII) text";
    return mesh.verts.empty() ? "it has no face ('f') lines" : "every face of it has (nearly) no area";
  }
  return "it holds no triangles or quads";
}

}  // namespace

std::string noPolygonsRefusal(const std::string& path, const Zorvan::Mesh& mesh) {
  if (!mesh.verts.empty() && (!mesh.triangles.empty() || !mesh.quads.empty())) return std::string();
  return "The model '" + path + "' holds no polygons: " + whyNoPolygons(path, mesh) + ".";
}

PolygonObject* makePolygonObject(const Zorvan::Mesh& mesh, bool rendererAxes) {
  const std::uint64_t polygons = std::uint64_t(mesh.triangles.size()) + mesh.quads.size();
  if (mesh.verts.size() > kMaxHostCount || polygons > kMaxHostCount)
    throw ModelImportFailure("The model has more points or polygons than a host object can hold.");
  PolygonObject* object = PolygonObject::Alloc(LONG(mesh.verts.size()), LONG(polygons));
  if (!object) throw ModelImportFailure("The host could not make a polygon object for the model.");

  Vector* points = object->GetPoints();
  for (std::uint64_t i = 0; i < mesh.verts.size(); ++i) points[i] = hostPoint(mesh.verts[i], rendererAxes);

  CPolygon* out = object->GetPolygons();
  UVWTag* uvw = mesh.num_uv_mappings > 0 && !mesh.uv_pairs.empty() ? UVWTag::Alloc(LONG(polygons)) : nullptr;
  auto* uvs = uvw ? static_cast<UVWStruct*>(uvw->GetWriteAddress()) : nullptr;
  LONG p = 0;
  for (const Zorvan::Mesh::Triangle& t : mesh.triangles) {
    out[p] = {LONG(t.vertex_indices[0]), LONG(t.vertex_indices[1]), LONG(t.vertex_indices[2]),
              LONG(t.vertex_indices[2])};
    if (uvs) {
      const Vector c = uvAt(mesh, t.uv_indices[2]);
      uvs[p] = {uvAt(mesh, t.uv_indices[0]), uvAt(mesh, t.uv_indices[1]), c, c};
    }
    ++p;
  }
  for (const Zorvan::Mesh::Quad& q : mesh.quads) {
    out[p] = {LONG(q.vertex_indices[0]), LONG(q.vertex_indices[1]), LONG(q.vertex_indices[2]),
              LONG(q.vertex_indices[3])};
    if (uvs)
      uvs[p] = {uvAt(mesh, q.uv_indices[0]), uvAt(mesh, q.uv_indices[1]), uvAt(mesh, q.uv_indices[2]),
                uvAt(mesh, q.uv_indices[3])};
    ++p;
  }
  if (uvw) appendTag(object, uvw);
  // The host smooths what the file gave normals for; the export then writes normals again.
  if (!mesh.normals.empty()) object->MakeTag(Tphong)->GetDataInstance()->SetBool(PHONGTAG_PHONG_ANGLELIMIT, FALSE);
  return object;
}

std::vector<std::string> buildModelDocument(BaseDocument* document, const std::vector<std::string>& paths) {
  std::vector<std::string> lacking;
  // The framing is worked out in double precision: a model may span more than a float's squares can hold.
  DoubleBox all;
  double nextX = 0.0;
  BaseObject* last = nullptr;
  DocumentMaterials materials(document);
  for (const std::string& path : paths) {
    const std::string cannot = "Error loading model '" + path + "': ";
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // A path that cannot be looked at (too long, in a folder that may not be entered) is no missing file.
    if (ec && status.type() != std::filesystem::file_type::not_found)
      throw ModelImportFailure(cannot + ec.message() + ".");
    if (!std::filesystem::exists(status)) throw ModelImportFailure(cannot + "no such file.");
    if (std::filesystem::is_directory(status)) throw ModelImportFailure(cannot + "it is a folder, not a model file.");
    if (const std::string extension = lowerExtension(path);
        extension != ".obj" && extension != ".ply" && extension != ".zvmesh")
      throw ModelImportFailure(
          cannot + (extension.empty() ? "its name has no suffix" : "hostsim reads no '" + extension + "' files") +
          "; the model files it reads are Wavefront OBJ (.obj), PLY (.ply) and .zvmesh.");
    // Said with the size, which tells how long the read will take.
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    announceStep("Reading the model '%s' (%s)...", path.c_str(), ec ? "size unknown" : sizeInWords(bytes).c_str());
    Zorvan::Mesh mesh;
    try {
      CSModelLoader loader;
      loader.loadModel(path, mesh, 1.0f);
    } catch (const CSModelLoaderExcep& e) {
      throw ModelImportFailure(e.what());  // names the file already
    } catch (...) {
      // The mesh builder's failures say nothing of the file they come from.
      throw ModelImportFailure("Error loading model '" + path + "': " + currentFailureText());
    }
    if (std::string refusal = noPolygonsRefusal(path, mesh); !refusal.empty())
      throw ModelImportFailure(std::move(refusal));
    if (lowerExtension(path) == ".obj")
      for (std::string& missing : missingMaterialLibraries(path)) lacking.push_back(std::move(missing));

    PolygonObject* object = makePolygonObject(mesh, lowerExtension(path) == ".zvmesh");
    const std::string name = std::filesystem::path(path).stem().string();
    object->SetName(toHostString(name));
    addMaterialGroups(materials, object, mesh, name);

    // Stand the model on the ground, a little apart from the one before it.
    DoubleBox box;
    for (LONG i = 0; i < object->GetPointCount(); ++i) box.add(object->GetPoints()[i]);
    const double width = box.high[0] - box.low[0];
    const std::array<double, 3> offset = {nextX - box.low[0], -box.low[1], -(box.low[2] + box.high[2]) * 0.5};
    nextX += width + std::max(width, box.high[2] - box.low[2]) * 0.25;
    const Vector hostOffset = hostVector(offset);
    if (!isFinite(hostOffset)) {
      BaseObject* unplaced = object;
      BaseObject::Free(unplaced);
      throw ModelImportFailure("The model '" + path + "' lies too far out to be placed.");
    }
    object->SetMl(Matrix(hostOffset, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    document->InsertObject(object, nullptr, last);
    last = object;
    for (int k = 0; k < 3; ++k) {
      all.low[k] = std::min(all.low[k], box.low[k] + offset[k]);
      all.high[k] = std::max(all.high[k], box.high[k] + offset[k]);
    }
  }

  // The camera sees the sphere around every model from a distance at which that sphere fits the narrower of the
  // picture's two fields of view, with a little room to spare.
  std::array<double, 3> centre{}, eye{};
  double span = 0.0;
  for (int k = 0; k < 3; ++k) {
    centre[k] = (all.low[k] + all.high[k]) * 0.5;
    span += (all.high[k] - all.low[k]) * (all.high[k] - all.low[k]);
  }
  // However small the models, the camera comes close enough for them to fill the picture (the floor only keeps the
  // distance from 0).
  const double radius = std::max(std::sqrt(span) * 0.5, 1e-30);
  const double tanHalfWidth = std::tan(cameraFieldOfView() * 0.5);
  const double halfAngle = std::atan(std::min(tanHalfWidth, tanHalfWidth * kPictureHeight / kPictureWidth));
  const double distance = radius / std::sin(halfAngle) * 1.05;
  const std::array<double, 3> direction = {0.35, 0.45, -1.0};
  const double directionLength = std::sqrt(0.35 * 0.35 + 0.45 * 0.45 + 1.0);
  for (int k = 0; k < 3; ++k) eye[k] = centre[k] + direction[k] / directionLength * distance;
  const Vector hostEye = hostVector(eye);
  const Vector hostCentre = hostVector(centre);
  if (!isFinite(hostEye) || !isFinite(hostCentre) || !isFinite(hostEye - hostCentre))
    throw ModelImportFailure("The models span too much space for a camera to frame them.");
  endStepLine();
  addRenderSettings(document, kPictureWidth, kPictureHeight, nullptr, ZORVAN_RS_SCENE_UNIT_M);
  addSceneCamera(document, hostEye, hostCentre);
  return lacking;
}
