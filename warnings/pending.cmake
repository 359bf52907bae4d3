# Placeholder warning charts and status manager; the warnings replace them.
add_library(hmi_warnings_pending STATIC ${CMAKE_CURRENT_LIST_DIR}/pending_warning_charts.cpp)
