# Read by cpack when it builds the package: who maintains it, and the time
# it carries.
include(${CMAKE_CURRENT_LIST_DIR}/CPackMaintainer.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CPackSourceDate.cmake)
