// Ids of the host test plug-in's string table.
enum {
  // The test plug-in's names as the host lists them, one id a line as the host's resource files hold them.
  IDS_TEST_TAG = 20001,
  IDS_TEST_OBJECT = 20003,
  IDS_TEST_MATERIAL = 20006,
  _DUMMY_ELEMENT_
};
