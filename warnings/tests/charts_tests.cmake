# The two warnings charts with the real system chart, status manager and
# decoder around them, and the display requests and the link recorded.
get_property(hmi_chart_libs GLOBAL PROPERTY HMI_CHART_LIBS)
set(hmi_warning_chart_libs ${hmi_chart_libs} hmi_odometer hmi_vehicle_data hmi_lng hmi_vd_fake_mm hmi_gfx_recorder)
add_library(hmi_warnings_rig STATIC ${CMAKE_CURRENT_LIST_DIR}/warnings_rig.cpp)
target_link_libraries(hmi_warnings_rig PUBLIC "$<LINK_GROUP:RESCAN,${hmi_warning_chart_libs}>" ${HMI_GTEST_LIBS})
foreach(name warnings_timeline_test warnings_apps_test)
  hmi_add_test(hmi_${name} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp LIBS hmi_warnings_rig)
endforeach()

# Random records and keys through the decoder and every chart; the recording
# display and link are wrapped so that only the charts' allocations count.
find_package(rapidcheck QUIET)
if(rapidcheck_FOUND)
  hmi_add_test(hmi_warnings_property_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/warnings_property_test.cpp ${CMAKE_CURRENT_LIST_DIR}/wrn_invariants.cpp
    LIBS hmi_warnings_rig hmi_alloc_counter rapidcheck)
  foreach(symbol _Z14HmiGfxSetValuett _Z13HmiGfxSetTexttPKc _Z21HmiGfxSetLanguageTexttt _Z18HmiGfxSetScrollBarttt
                 _Z25HmiGfxSetWarningScrollBarttt _Z17HmiGfxMarkChangedv _Z14mm_send_actioni)
    target_link_options(hmi_warnings_property_test PRIVATE -Wl,--wrap=${symbol})
  endforeach()
endif()
