/*
 * Builds a SceneNodeRenderSettings from a "renderer_settings" element, which the caller may hold
 * already or which is found in inifile.xml or in XML text given as an argument. The two document
 * routes look for "config", then "renderer_settings" inside it, and put a prefix on errors from
 * reading the settings. All routes meet in parseRendererSettings, which checks the element names,
 * creates a settings object and overwrites only what the element gives. Plain flags and numbers
 * are driven by two tables, while filters, region, layers and GPU device have code of their own.
 */
#include "sdk/parser/RenderSettingsReaders.h"

#include <string>

#include "sdk/parser/SceneParser.h"
#include "utils/text/StringUtils.h"
#include "utils/xml/ZorvanXMLDoc.h"

namespace Zorvan::SceneParser {

namespace {

// Walked with a range-for, so this list has no nullptr at its end, unlike the allow-lists; one
// added here would be used as a name. Each entry is both the XML name and the key given to
// setBool. A new entry must also be in the allowed list of parseRendererSettings, which is checked
// first.
const char* const boolSettings[] = {"metropolis",
                                    "logging",
                                    "bidirectional",
                                    "save_tonemapped_exr",
                                    "save_untonemapped_exr",
                                    "save_zvi",
                                    "save_png",
                                    "auto_choose_num_threads",
                                    "hybrid",
                                    "watermark",
                                    "cache_trees",
                                    "aperture_diffraction",
                                    "post_process_diffraction",
                                    "render_foreground_alpha",
                                    "material_id_tracer",
                                    "depth_pass",
                                    "shadow_pass",
                                    "info_overlay",
                                    "verbose",
                                    "write_aperture_preview",
                                    "batched",
                                    "gpu",
                                    "use_opencl",
                                    "wait_for_slave_frames_on_stop",
                                    "close_gui_on_halt",
                                    "save_images_on_close",
                                    "glass_acceleration",
                                    "vignetting",
                                    "merging",
                                    "dithering"};

// isDouble picks the reader: "halt_time" goes through readDoubleSetting and "max_depth" through
// readIntSetting. width and height are left out because readSize puts a lower bound on them.
const struct {
  const char* name;
  bool isDouble;
} numericSettings[] = {
    {"large_mutation_prob", true},
    {"max_change", true},
    {"max_depth", false},
    {"max_num_consec_rejections", false},
    {"num_threads", false},
    {"image_save_period", true},
    {"halt_time", true},
    {"halt_samples_per_pixel", true},
    {"frame_upload_period", true},
    {"display_period", true},
    {"super_sample_factor", false},
    {"bih_tri_threshold", false},
    {"gpu_device_number", false},
};

// A list with nothing before its terminator permits no child at all. Used for filters without
// parameters, so that a stray element inside one is reported and not ignored.
void checkNoChildElements(const TiXmlElement& element) {
  static const char* const none[] = {nullptr};
  checkAllowedChildElements(element, none);
}

// Gives a failed integer read the parser's exception type, which readIniFile and
// parseSettingsArgument catch to add their prefix.
int32_t readInt(const TiXmlElement& element, const char* name) {
  return rethrowAsParserExcep([&] { return SceneParseUtils::parseChildInt(element, name); });
}

// The samples per pixel at which a render halts: -1 for no halt, or a count of samples.
void refuseSampleCountOutOfRange(const TiXmlElement& element, const SceneNodeRenderSettings& settings) {
  static const char* const key = "halt_samples_per_pixel";
  // Without the element the object keeps its own default, which is not tested.
  if (!element.FirstChild(key)) return;
  // Reads back what the numeric table loop stored, so this check has to run after that loop;
  // earlier, it would test the default.
  const double value = settings.getDouble(String(key));
  // Written as a negated range so that NaN, for which both comparisons are false, is refused as
  // well. The upper bound is the largest unsigned 32-bit value. Thus -1, 0 and 10.5 pass, while
  // -0.5 and 4294967296 are refused.
  if (value != -1.0 && !(value >= 0.0 && value <= 4294967295.0))
    throw SceneParserExcep(String(key) + String(" must be -1 (no halt) or from 0 to 4294967295.") +
                           getElementLocationText(element));
}

// An absent element returns early and leaves the setting alone. Zero passes; a value of -5 throws
// before setInt, so a negative size is not stored.
void readSize(const TiXmlElement& element, SceneNodeRenderSettings& settings, const char* name) {
  if (!element.FirstChild(name)) return;
  const int32_t value = readInt(element, name);
  if (value < 0) throw SceneParserExcep(String(name) + String(" must be >= 0.  ") + getElementLocationText(element));
  settings.setInt(String(name), value);
}

// The name and xyz have no default, while a missing gain gives 1.0.
Reference<LayerSetting> parseLayerSetting(const TiXmlElement& element) {
  static const char* const allowed[] = {"name", "xyz", "gain", nullptr};
  checkAllowedChildElements(element, allowed);
  const String name = parseChildString(element, "name");
  const Vec3d xyz = parseChildVec3(element, "xyz");
  return Reference<LayerSetting>(new LayerSetting(name, xyz, parseChildRealWithDefault(element, "gain", 1.0)));
}

}  // namespace

Reference<SceneNodeRenderSettings> parseRendererSettings(const TiXmlElement& element) {
  // Naming an element here only lets it through the check below; it needs a table entry or code
  // further down to have an effect. "polarisation", "ray_origin_nudge_distance" and
  // "gpu_device_info" are accepted in this way and not read in this function.
  static const char* const allowed[] = {"width",
                                        "height",
                                        "metropolis",
                                        "large_mutation_prob",
                                        "max_change",
                                        "max_depth",
                                        "max_num_consec_rejections",
                                        "logging",
                                        "bidirectional",
                                        "save_tonemapped_exr",
                                        "save_untonemapped_exr",
                                        "save_zvi",
                                        "save_png",
                                        "image_save_period",
                                        "halt_time",
                                        "halt_samples_per_pixel",
                                        "frame_upload_period",
                                        "auto_choose_num_threads",
                                        "num_threads",
                                        "super_sample_factor",
                                        "display_period",
                                        "polarisation",
                                        "hybrid",
                                        "bih_tri_threshold",
                                        "ray_origin_nudge_distance",
                                        "watermark",
                                        "cache_trees",
                                        "aperture_diffraction",
                                        "post_process_diffraction",
                                        "render_region",
                                        "splat_filter",
                                        "downsize_filter",
                                        "render_foreground_alpha",
                                        "info_overlay",
                                        "verbose",
                                        "write_aperture_preview",
                                        "batched",
                                        "gpu",
                                        "wait_for_slave_frames_on_stop",
                                        "gpu_device_info",
                                        "gpu_device_number",
                                        "selected_gpu_device",
                                        "use_opencl",
                                        "close_gui_on_halt",
                                        "save_images_on_close",
                                        "glass_acceleration",
                                        "vignetting",
                                        "material_id_tracer",
                                        "depth_pass",
                                        "shadow_pass",
                                        "uid",
                                        "name",
                                        "white_point",
                                        "layer_setting",
                                        "merging",
                                        "dithering",
                                        nullptr};
  // Comes before anything is read, so a misspelt setting stops the parse and does not silently
  // leave a default in place.
  checkAllowedChildElements(element, allowed);
  // Whatever the element does not mention keeps the value this constructor gives it.
  Reference<SceneNodeRenderSettings> settings(new SceneNodeRenderSettings());
  settings->setName(rethrowAsParserExcep(
      [&] { return SceneParseUtils::parseChildStringWithDefault(element, "name", String("Render Settings")); }));
  settings->setUID(parseChildUIDWithDefault(element, "uid"));
  // Guarded because parseChildVec2 is given no default; without the element the object's own white
  // point stays.
  if (element.FirstChildElement("white_point")) {
    const Vec2d whitePoint = parseChildVec2(element, "white_point");
    settings->setWhitePoint(whitePoint.x, whitePoint.y);
  }
  readSize(element, *settings, "width");
  readSize(element, *settings, "height");
  // The guard matters because parseChildBool has no default to fall back on. An absent flag keeps
  // its value from the constructor, which need not be false.
  for (const char* name : boolSettings)
    if (element.FirstChild(name))
      settings->setBool(String(name),
                        rethrowAsParserExcep([&] { return SceneParseUtils::parseChildBool(element, name); }));
  for (const auto& setting : numericSettings) {
    if (setting.isDouble)
      readDoubleSetting(element, *settings, setting.name);
    else
      readIntSetting(element, *settings, setting.name);
  }
  refuseSampleCountOutOfRange(element, *settings);
  if (const TiXmlElement* device = element.FirstChildElement("selected_gpu_device")) {
    const String name = parseChildString(*device, "device_name");
    // Any text other than "CUDA" gives 2, so an unknown subsystem name is not an error here.
    const int32_t subsystem = parseChildString(*device, "subsystem") == String("CUDA") ? 1 : 2;
    settings->setSelectedGPUDevice(Reference<GPUDeviceSettings>(new GPUDeviceSettings(name, subsystem)));
  }
  // Without the element the object's own filter stays; the same goes for the downsize filter and
  // the render region below.
  if (const TiXmlElement* filter = element.FirstChildElement("splat_filter"))
    settings->splatFilter = parseSplatFilter(*filter);
  if (const TiXmlElement* filter = element.FirstChildElement("downsize_filter"))
    settings->downsizeFilter = parseDownsizeFilter(*filter);
  if (const TiXmlElement* region = element.FirstChildElement("render_region"))
    settings->renderRegion = parseRenderRegion(*region);
  // "layer_setting" may be repeated. The layers keep their document order, and two with the same
  // name are both kept.
  Vector<Reference<LayerSetting>> layers;
  for (const TiXmlElement* layer = element.FirstChildElement("layer_setting"); layer;
       layer = layer->NextSiblingElement("layer_setting"))
    layers.push_back(parseLayerSetting(*layer));
  // Skipped when there are none, so layers already in the object are not replaced by an empty
  // list.
  if (!layers.empty()) settings->setLayerSettings(layers);
  return settings;
}

// The text must be a whole XML document with "config" at the top level and "renderer_settings"
// directly inside it; a bare "renderer_settings" is refused. The context is not used.
Reference<SceneNodeRenderSettings> parseSettingsArgument(SceneParserContext&, const String& text) {
  TiXmlDocument doc;
  // parseInto reports a refusal through its return value, where empty text means none. That is
  // tested apart from doc.Error(), TinyXML's own flag for malformed XML, so either one ends the
  // parse before the tree is used.
  const std::string refusal = ZorvanXMLDoc::parseInto(doc, text.toStdString());
  if (!refusal.empty())
    throw SceneParserExcep(String("Error while parsing XML: '") + text + String("': ") + String(refusal.c_str()));
  if (doc.Error())
    throw SceneParserExcep(
        String("Error while parsing XML: '") + text + String("': ") + String(doc.ErrorDesc()) +
        String((" Line " + std::to_string(doc.ErrorRow() + 1) + ", column " + std::to_string(doc.ErrorCol() + 1))
                   .c_str()));
  // This pointer and the one below point into doc, so they are valid only until this function
  // returns.
  const TiXmlElement* config = doc.FirstChildElement("config");
  if (!config) throw SceneParserExcep(String("could not find root 'config' element in XML '") + text + String("'"));
  const TiXmlElement* settings = config->FirstChildElement("renderer_settings");
  if (!settings)
    throw SceneParserExcep(String("could not find 'renderer_settings' element in XML '") + text + String("'"));
  // Only the reading of the settings is inside the try: the exceptions above already quote the XML
  // text, and catching them too would quote it twice.
  try {
    return parseRendererSettings(*settings);
  } catch (const SceneParserExcep& e) {
    throw SceneParserExcep(String("Error while parsing '--settings' argument: ") + e.message + String(" (XML '") +
                           text + String("')"));
  }
}

// Reads the file of that fixed name in the directory. Nothing here falls back to default settings:
// a failure to load the file or to read its settings reaches the caller as an exception.
Reference<SceneNodeRenderSettings> readIniFile(const String& directory) {
  const String path = resolvePath(directory, String("inifile.xml"));
  try {
    // Lives until the settings are built, since the elements passed on below belong to it.
    ZorvanXMLDoc doc(path.toStdString());
    const TiXmlElement* config = doc.getRootElementNamed("config");
    return parseRendererSettings(getChildElement(*config, "renderer_settings"));
  } catch (const ZorvanXMLDocExcep& e) {
    // The document class and the settings readers throw different types. Both are turned into a
    // SceneParserExcep with the same prefix, so the caller has one type to catch.
    throw SceneParserExcep(String("Error reading inifile.xml: ") + String(e.what().c_str()));
  } catch (const SceneParserExcep& e) {
    throw SceneParserExcep(String("Error reading inifile.xml: ") + e.message);
  }
}

// After the check one kind is left, so the last line takes whatever has not matched to be
// "mn_cubic" and dereferences it. A kind added to the list needs its own branch above that line,
// or it would lead to a null pointer there.
Reference<SplatFilter> parseSplatFilter(const TiXmlElement& element) {
  static const char* const kinds[] = {"box", "gaussian", "mn_cubic", "fastbox", "radial", nullptr};
  checkChildElementsOneOf(element, kinds);
  if (element.FirstChildElement("box")) return Reference<SplatFilter>(new SplatFilterBox());
  // There is no Gaussian splat filter; the fast box stands in for it.
  if (element.FirstChildElement("gaussian")) return Reference<SplatFilter>(new SplatFilterFastBox());
  // This kind and "radial" go through readers that refuse child elements, while "box" and
  // "gaussian" are built without looking inside them.
  if (const TiXmlElement* fastbox = element.FirstChildElement("fastbox")) return parseSplatFilterFastBox(*fastbox);
  if (const TiXmlElement* radial = element.FirstChildElement("radial")) return parseSplatFilterRadial(*radial);
  return parseSplatFilterMNCubic(*element.FirstChildElement("mn_cubic"));
}

// Unlike the splat filters, this family has "sharp" but no "fastbox" or "radial", and its
// "gaussian" has a filter class of its own.
Reference<DownsizeFilter> parseDownsizeFilter(const TiXmlElement& element) {
  static const char* const kinds[] = {"box", "mn_cubic", "gaussian", "sharp", nullptr};
  checkChildElementsOneOf(element, kinds);
  if (const TiXmlElement* gaussian = element.FirstChildElement("gaussian"))
    return parseDownsizeFilterGaussian(*gaussian);
  if (element.FirstChildElement("sharp")) return Reference<DownsizeFilter>(new DownsizeFilterSharp());
  if (const TiXmlElement* cubic = element.FirstChildElement("mn_cubic")) return parseDownsizeFilterMNCubic(*cubic);
  // Only "box" gets this far, and it is given a cubic with ring 0.2, blur 0.6 and radius 2.0. An
  // "mn_cubic" with blur 0.6, ring 0.2 and no "radius" passes the same arguments.
  return Reference<DownsizeFilter>(new DownsizeFilterMNCubic(0.2, 0.6, 2.0));
}

// Returns the concrete type, which parseDownsizeFilter converts to the base reference.
Reference<DownsizeFilterMNCubic> parseDownsizeFilterMNCubic(const TiXmlElement& element) {
  static const char* const allowed[] = {"blur", "ring", "radius", nullptr};
  checkAllowedChildElements(element, allowed);
  const double blur = parseChildReal(element, "blur");
  const double ring = parseChildReal(element, "ring");
  // The constructor takes ring before blur, the reverse of the reading order above. Both are
  // doubles, so swapping them would compile without complaint and change the filter. A missing
  // radius gives 2.0.
  return Reference<DownsizeFilterMNCubic>(
      new DownsizeFilterMNCubic(ring, blur, parseChildRealWithDefault(element, "radius", 2.0)));
}

// The four integers are required and stored as read; this reader does not compare x1 with x2, y1
// with y2, or either pair with the image size.
Reference<RenderRegion> parseRenderRegion(const TiXmlElement& element) {
  static const char* const allowed[] = {"x1", "x2", "y1", "y2", nullptr};
  checkAllowedChildElements(element, allowed);
  Reference<RenderRegion> region(new RenderRegion());
  region->x1 = readInt(element, "x1");
  region->x2 = readInt(element, "x2");
  region->y1 = readInt(element, "y1");
  region->y2 = readInt(element, "y2");
  return region;
}

// Takes the "box" element itself, which has no parameters to set and so may hold no children.
Reference<SplatFilter> parseSplatFilterBox(const TiXmlElement& element) {
  checkNoChildElements(element);
  return Reference<SplatFilter>(new SplatFilterBox());
}

// Gives the same filter class that parseSplatFilter uses for "gaussian", but refuses children in
// the element first.
Reference<SplatFilter> parseSplatFilterFastBox(const TiXmlElement& element) {
  checkNoChildElements(element);
  return Reference<SplatFilter>(new SplatFilterFastBox());
}

// The check is the only use of the element, as the filter is built without arguments.
Reference<SplatFilter> parseSplatFilterRadial(const TiXmlElement& element) {
  checkNoChildElements(element);
  return Reference<SplatFilter>(new SplatFilterRadial());
}

Reference<SplatFilter> parseSplatFilterMNCubic(const TiXmlElement& element) {
  // No "radius" here, unlike the downsize form of this filter; the check turns one away.
  static const char* const allowed[] = {"blur", "ring", nullptr};
  checkAllowedChildElements(element, allowed);
  const double blur = parseChildReal(element, "blur");
  const double ring = parseChildReal(element, "ring");
  // Ring goes first here too, so blur 0.6 and ring 0.2 become the arguments 0.2, 0.6.
  return Reference<SplatFilter>(new SplatFilterMNCubic(ring, blur));
}

// Has no width or other parameter to read, so a child element inside "gaussian" is refused.
Reference<DownsizeFilter> parseDownsizeFilterGaussian(const TiXmlElement& element) {
  checkNoChildElements(element);
  return Reference<DownsizeFilter>(new DownsizeFilterGaussian());
}

}  // namespace Zorvan::SceneParser
