// The camera element read back: a camera built in memory survives write, read and write again; the defaults,
// placement rules, aperture shapes, white point and camera types of hand-written elements; the failures with
// their locations.
#include <gtest/gtest.h>

#include <string>

#include "scene_reader_test_support.h"
#include "sdk/scene/ApertureShape.h"
#include "sdk/scene/SceneNodeCamera.h"

namespace Zorvan {
namespace {

// The children a camera is given in nearly every test here; together they are enough for the
// reader to accept it. The text is 189 characters long, and the columns expected in Failures
// depend on that, so a change here moves them.
const std::string lens =
    "<up>0 0 1</up><forwards>0 1 0</forwards><aperture_radius>0.001</aperture_radius>"
    "<focus_distance>2</focus_distance><sensor_width>0.036</sensor_width><lens_sensor_dist>0.05</lens_sensor_dist>";

// The extra elements come after the lens ones, so the first of them starts at a fixed column.
std::string camera(const std::string& extra) { return "<camera>" + lens + extra + "</camera>"; }

// Has its time, axis and angle set to values other than a key frame's defaults (0, 0 0 1 and 0),
// so a part that was not read would show.
const std::string keyframe =
    "<keyframe><time>0.5</time><pos>1 2 3</pos>"
    "<rotation_quaternion><axis>0 1 0</axis><angle>0.25</angle></rotation_quaternion></keyframe>";

// The three cameras differ in aperture shape, so each of the three kinds the reader knows is
// written and read once. They also have zero or two key frames, with and without a uid.
TEST(CameraReader, WrittenReadAndWrittenAgainIsTheSameDocument) {
  Reference<SceneNodeCamera> moving(new SceneNodeCamera());
  moving->setName(String("Moving"));
  moving->setUID(7);
  moving->aperture_radius = 0.004;
  moving->focus_distance = 3.5;
  moving->sensor_width = 0.024;
  moving->lens_sensor_dist = 0.07;
  moving->exposure_duration = 0.125;
  moving->lens_shift_up_distance = 0.01;
  moving->lens_shift_right_distance = -0.02;
  moving->autofocus = false;
  // A relative path must come back as it was, or the second document would differ.
  moving->obstacle_map_path = String("maps/dust.png");
  // The shape has to obey the reader's limits (at least 3 blades, blade_offset above 0, curvature
  // radius no smaller than the offset), or reading the document would throw.
  moving->aperture_shape = Reference<ApertureShape>(new ApertureGenerated(6, 0.1, 0.4, 0.3));
  moving->keyframes.push_back(KeyFrame{Vec3d{1, 2, 3}, 0.0, Vec3d{0, 0, 1}, 0.0});
  moving->keyframes.push_back(KeyFrame{Vec3d{4, 5, 6}, 1.0, Vec3d{0, 1, 0}, 0.5});
  // A unit vector at right angles to forwards: 0.36 + 0.64 = 1, and its x is 0.
  moving->up = Vec3d{0, 0.6, 0.8};
  moving->forwards = Vec3d{1, 0, 0};
  moving->camera_type = SceneNodeCamera::CAMERA_TYPE_SPHERICAL;

  // Sets no uid and no key frames, so both have to survive as absent.
  Reference<SceneNodeCamera> still(new SceneNodeCamera());
  still->setName(String("Still"));
  still->aperture_shape = Reference<ApertureShape>(new ApertureImage(String("/apertures/hex.png")));
  still->camera_type = SceneNodeCamera::CAMERA_TYPE_ORTHOGRAPHIC;

  Reference<SceneNodeCamera> plain(new SceneNodeCamera());
  plain->setName(String("Plain"));
  plain->aperture_shape = Reference<ApertureShape>(new ApertureCircular());

  Vector<Reference<SceneNode>> built;
  built.push_back(moving);
  built.push_back(still);
  built.push_back(plain);
  const std::string first = sceneDataDocument(built);
  Vector<Reference<SceneNode>> read;
  ASSERT_EQ(readDocument(first, read), testsupport::kNothingThrown);
  // Ends the test on a wrong count, since read[0] is used below.
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(sceneDataDocument(read), first);
  // Not carried by the document: the white point (it lives in the parse context, and the writer puts none on the
  // camera) and aspect_ratio (never read).
  const auto& back = dynamic_cast<const SceneNodeCamera&>(*read[0]);
  // Equal texts cannot reveal a value that is left out of both, so a few fields are also checked
  // on the camera that was read.
  ASSERT_EQ(back.keyframes.size(), 2u);
  EXPECT_EQ(back.keyframes[1].angle, 0.5);
  EXPECT_EQ(back.getUID(), 7u);
}

TEST(CameraReader, DefaultsOfAMinimalCamera) {
  Reference<SceneNodeCamera> read = readOne<SceneNodeCamera>(camera(""));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->getName(), "Camera");
  EXPECT_EQ(read->getUID(), SceneNode::NO_UID);
  // Neither pos nor keyframe is required: such a camera is accepted and simply has no key frames.
  EXPECT_EQ(read->keyframes.size(), 0u);
  // Compared exactly, which works because the reader's default is the same double as this
  // quotient.
  EXPECT_EQ(read->exposure_duration, 1.0 / 30.0);
  EXPECT_EQ(read->lens_shift_up_distance, 0.0);
  EXPECT_EQ(read->lens_shift_right_distance, 0.0);
  EXPECT_FALSE(read->autofocus);
  EXPECT_TRUE(read->obstacle_map_path.empty());
  EXPECT_EQ(read->aperture_shape->getType(), ApertureShape::TYPE_CIRCULAR);
  EXPECT_EQ(read->camera_type, SceneNodeCamera::CAMERA_TYPE_THIN_LENS_PERSPECTIVE);
}

TEST(CameraReader, PlacementShapesPathsAndFlags) {
  SceneParser::ParseDirectories directories{String("/scenes"), String()};
  // pos wins over keyframes, which are then not read even when malformed.
  Reference<SceneNodeCamera> read =
      readOne<SceneNodeCamera>(camera("<pos>1 2 3</pos><keyframe/><autofocus>false</autofocus>"
                                      "<aspect_ratio>x</aspect_ratio><obstacle_map><path>dust.png</path><other/>"
                                      "</obstacle_map><aperture_shape><image><path>/a/hex.png</path></image>"
                                      "</aperture_shape><camera_type>orthographic</camera_type>"),
                               directories);
  ASSERT_TRUE(read);
  // A plain pos is turned into a single key frame with the default axis 0 0 1, so later code needs
  // to look only at key frames.
  ASSERT_EQ(read->keyframes.size(), 1u);
  EXPECT_EQ(read->keyframes[0].pos.z, 3.0);
  EXPECT_EQ(read->keyframes[0].axis.z, 1.0);
  // The element's presence alone switches autofocus on; its text, here "false", is not looked at.
  // Likewise the malformed aspect_ratio and the extra child of obstacle_map raise no error.
  EXPECT_TRUE(read->autofocus);
  // A relative path is joined to the first parse directory, while the absolute aperture path below
  // is kept as it is.
  EXPECT_EQ(read->obstacle_map_path, "/scenes/dust.png");
  ASSERT_EQ(read->aperture_shape->getType(), ApertureShape::TYPE_IMAGE);
  EXPECT_EQ(dynamic_cast<const ApertureImage&>(*read->aperture_shape).path, "/a/hex.png");
  EXPECT_EQ(read->camera_type, SceneNodeCamera::CAMERA_TYPE_ORTHOGRAPHIC);

  // The same key frame is given twice: equal times are not rejected or merged. The aperture sits
  // right on its limits, with 3 blades and a curvature radius equal to the blade offset, and the
  // start angle may be negative.
  read = readOne<SceneNodeCamera>(camera(keyframe + keyframe +
                                         "<aperture_shape><generated><num_blades>3</num_blades>"
                                         "<blade_offset>0.5</blade_offset><blade_curvature_"
                                         "radius>0.5</blade_curvature_radius><start_angle>-1"
                                         "</start_angle></generated></aperture_shape>"));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->keyframes.size(), 2u);
  EXPECT_EQ(read->keyframes[1].time, 0.5);
  EXPECT_EQ(read->keyframes[1].axis.y, 1.0);
  EXPECT_EQ(read->keyframes[1].angle, 0.25);
  const auto& generated = dynamic_cast<const ApertureGenerated&>(*read->aperture_shape);
  EXPECT_EQ(generated.num_blades, 3);
  EXPECT_EQ(generated.blade_curvature_radius, 0.5);
  EXPECT_EQ(generated.start_angle, -1.0);
}

TEST(CameraReader, WhitePointGoesToTheContext) {
  // x and y are what the context must hold after the load. The last case has neither element and
  // expects the context's starting value of 0, 0.
  const struct {
    std::string extra;
    double x, y;
  } cases[] = {
      {"<white_point><chromaticity_coordinates><x>0.3</x><y>0.4</y></chromaticity_coordinates></white_point>", 0.3,
       0.4},
      // The white point wins; the balance name is not even looked up.
      {"<white_balance>nonsense</white_balance><white_point><chromaticity_coordinates><x>0.25</x><y>0.5</y>"
       "</chromaticity_coordinates></white_point>",
       0.25, 0.5},
      {"<white_balance>E</white_balance>", static_cast<float>(1.0 / 3.0), static_cast<float>(1.0 / 3.0)},
      {"", 0.0, 0.0},
  };
  for (const auto& c : cases) {
    // Needs a new context for each case, because the white point is stored in it and one case's
    // value could otherwise pass for the next one's. The context must also be at hand after the
    // load, so loadText is called directly.
    SceneParserContext context;
    Vector<Reference<SceneNode>> nodes;
    ASSERT_EQ(parserFailureOf([&] { loadText(context, "<scenedata>" + camera(c.extra) + "</scenedata>", nodes); }),
              testsupport::kNothingThrown)
        << c.extra;
    // An exact comparison. For a named white balance the value has passed through float, and 1/3
    // as a float widened to double is not the double 1/3, hence the casts in the table.
    EXPECT_EQ(context.whitePoint.x, c.x) << c.extra;
    EXPECT_EQ(context.whitePoint.y, c.y) << c.extra;
  }
}

// Most cases add one faulty element to an otherwise complete camera, so the reader gets past the
// lens values and reaches the fault. The aperture_radius case cuts the lens text just before that
// element, keeping up and forwards, and then supplies the rest itself. Names are matched with
// their case: "Orthographic" is refused although "orthographic" is valid.
TEST(CameraReader, Failures) {
  // The camera starts right after the 11 characters of <scenedata>, at column 12. Many messages
  // carry this location twice, or after that of an inner element, because the camera's location is
  // appended to an error that already has one. An added element starts at 12 + 8 for <camera> +
  // 189 for the lens text = 209.
  const std::string at = locationOf("camera", 1, 12);
  const struct {
    std::string element;
    std::string expected;
  } cases[] = {
      {"<camera><lens/></camera>", "Found unexpected element 'lens'." + at},
      {"<camera><uid>x</uid></camera>", "Failed to parse unsigned integer from 'x'." + at + at},
      {"<camera><forwards>0 1 0</forwards></camera>", "could not find element 'up'." + at + " " + at},
      {"<camera>" + lens.substr(0, lens.find("<aperture_radius>")) +
           "<aperture_radius>0</aperture_radius><focus_distance>2</focus_distance><sensor_width>1</sensor_width>"
           "<lens_sensor_dist>1</lens_sensor_dist></camera>",
       "Aperture_radius must be greater than zero (e.g. 0.001) " + at + " " + at},
      {camera("<white_balance>D66</white_balance>"),
       "'D66' is not a valid value for white_balance.  (must be one of D50, D55, F2 etc..)" + at + " " + at},
      {camera("<camera_type>Orthographic</camera_type>"),
       "Unknown camera type 'Orthographic', should be either 'thin-lens-perspective', 'orthographic' or "
       "'spherical'. " +
           at},
      {camera("<keyframe><pos>1 2 3</pos><time>0</time></keyframe>"),
       "Failed to find expected element 'rotation_quaternion'." + locationOf("keyframe", 1, 209) + " " + at},
      {camera("<aperture_shape><circular/><image/></aperture_shape>"),
       "Found unexpected element 'image,  already parsed mutually exclusive element 'circular'." +
           locationOf("aperture_shape", 1, 209) + " " + at},
      {camera("<aperture_shape/>"),
       "Failed to find child for element 'aperture_shape' - Child should be one of 'circular', 'generated', "
       "'image'." +
           locationOf("aperture_shape", 1, 209) + " " + at},
      {camera("<aperture_shape><generated><num_blades>2</num_blades><blade_offset>1</blade_offset>"
              "<blade_curvature_radius>1</blade_curvature_radius><start_angle>0</start_angle></generated>"
              "</aperture_shape>"),
       "num_blades must be >= 3 " + at},
      {camera("<aperture_shape><generated><num_blades>5</num_blades><blade_offset>0</blade_offset>"
              "<blade_curvature_radius>1</blade_curvature_radius><start_angle>0</start_angle></generated>"
              "</aperture_shape>"),
       "blade_offset must be > 0 " + at},
      {camera("<aperture_shape><generated><num_blades>5</num_blades><blade_offset>0.6</blade_offset>"
              "<blade_curvature_radius>0.5</blade_curvature_radius><start_angle>0</start_angle></generated>"
              "</aperture_shape>"),
       "blade_curvature_radius must be >= blade_offset " + at},
  };
  // The element is printed on a mismatch, as the cases have no names of their own.
  for (const auto& c : cases) EXPECT_EQ(readFailure(c.element), "SceneParserExcep: " + c.expected) << c.element;
}

}  // namespace
}  // namespace Zorvan
