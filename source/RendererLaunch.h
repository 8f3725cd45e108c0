// Starting the renderer application on a scene or render-queue file, with the renderer's command line.
#pragma once

#include "c4d.h"

#include <string>
#include <vector>

// Prints "Launching Zorvan...", finds the application (false when it is not known) and starts it with: the
// scene path, "-seed" and a fresh seed; "-n" "wm" "-p" and the port with useNetwork; "-haltspp" and haltSpp
// unless it is -1; "-o" and the output image's path with the suffix ".png" when outputImage is not empty.
// false too when the application could not be started; why not, when whyNot is given.
bool launchRenderer(const Filename& scenePath, bool useNetwork, LONG networkPort, const Filename& outputImage,
                    LONG haltSpp, std::string* whyNot = nullptr);

// Starts the application named by the first argument with the others, each passed as one argument as it
// stands, without a command shell, and returns without waiting for it to end. An application bundle
// ("<name>.app" folder) runs its executable "Contents/MacOS/<name>". false with fewer than two arguments or
// when the application could not be started; why not (the executable and the system's reason), when whyNot is
// given.
bool runApplication(const std::vector<std::string>& arguments, std::string* whyNot = nullptr);

// Reaps applications started earlier that have ended since; runApplication does it on each start, the
// plug-in's end does it once more.
void reapEndedApplications();
// Waits until every application started earlier has ended, and reaps it: for a caller that takes away what it
// gave them (a folder they write into) and must not leave them running.
void waitForStartedApplications();

// The launch seed: floor(timer x random) in [0, 2^31 - 1].
LONG computeLaunchSeed(LONG timer, Real random);

// Packing and unpacking material archives with the renderer application ("--pack" / "--unpack").
void runRendererPackTool(bool pack, const String& first, const String& second);
bool packWithRenderer(const String& first, const String& second);
void PackPzvmPc();
