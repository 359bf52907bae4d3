# The two warnings charts with the real system chart, status manager and
# decoder around them, and the display requests and the link recorded.
get_property(hmi_chart_libs GLOBAL PROPERTY HMI_CHART_LIBS)
set(hmi_warning_chart_libs ${hmi_chart_libs} hmi_odometer hmi_vehicle_data hmi_lng hmi_vd_fake_mm hmi_gfx_recorder)
add_library(hmi_warnings_rig STATIC ${CMAKE_CURRENT_LIST_DIR}/warnings_rig.cpp)
target_link_libraries(hmi_warnings_rig PUBLIC "$<LINK_GROUP:RESCAN,${hmi_warning_chart_libs}>" ${HMI_GTEST_LIBS})
foreach(name warnings_timeline_test warnings_apps_test)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp)
    hmi_add_test(hmi_${name} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp LIBS hmi_warnings_rig)
  endif()
endforeach()
