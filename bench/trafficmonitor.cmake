# The device traffic window while sixteen simulated mixers dump at once (prints its figures).
add_executable(bench_trafficmonitor ${CMAKE_CURRENT_LIST_DIR}/bench_trafficmonitor.cpp)
target_link_libraries(bench_trafficmonitor PRIVATE scenora_panels scenora_sim)
target_compile_options(bench_trafficmonitor PRIVATE -Wall -Wextra -Wpedantic -Werror)
