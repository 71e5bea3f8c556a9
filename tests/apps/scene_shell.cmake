# scene_shell_demo golden logs: every scene_shell/NAME.script is compared with NAME.expected.
file(GLOB scene_shell_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scene_shell/*.script)
foreach(script ${scene_shell_scripts})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME app_scene_shell_${name}
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:scene_shell_demo> -DSCRIPT=${script}
                   -DEXPECTED=${CMAKE_CURRENT_SOURCE_DIR}/scene_shell/${name}.expected
                   -DOUTPUT_DIR=${CMAKE_CURRENT_BINARY_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/scene_shell/compare.cmake)
endforeach()
