// The plug-in module: its code lies in zv_plugin_core and its exported c4d_main in the host's entry glue.
// This unit only gives the module target a source of its own.
