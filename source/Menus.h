// The plug-in's entries in the host's menus: the new-material command in the material manager's first
// menu, and a "Zorvan Renderer" menu of the render-control commands in the picture viewer. Each step
// inserts nothing when its entry is there already, so menus built again get no duplicates.
#pragma once

void insertMaterialManagerMenuEntry();
void insertPictureViewerMenu();
// Both steps, on hosts whose version-type flags have bit 0 set.
void insertMenus();
