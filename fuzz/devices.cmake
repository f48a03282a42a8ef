# Readers of what the devices send: the report parsers of both driver families and the
# mini-configuration files played back into a mixer.

# A libFuzzer dictionary of a register table: every mnemonic a report starts with and every
# command code, taken from the table itself so that it never falls behind it. A fuzzer rarely
# hits a four-letter mnemonic by chance; the dictionary hands it every one.
function(scenora_register_dictionary def output)
    file(STRINGS ${def} rows REGEX "^[A-Z]+_REGISTER\\(")
    set(entries "\"\\x0D\\x0A\"\n")
    foreach(row IN LISTS rows)
        string(REGEX MATCHALL "\"[^\"]*\"" texts "${row}")
        foreach(text IN LISTS texts)
            string(APPEND entries "${text}\n")
        endforeach()
    endforeach()
    file(WRITE ${output} "${entries}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
endfunction()

set(dictionaries ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
scenora_register_dictionary(${PROJECT_SOURCE_DIR}/src/devices/rivo/RivoRegisters.def
                            ${dictionaries}/rivo.dict)
scenora_register_dictionary(${PROJECT_SOURCE_DIR}/src/devices/duna/DunaRegisters.def
                            ${dictionaries}/duna.dict)

scenora_add_fuzzer(fuzz_rivoreport SOURCES fuzz_rivoreport.cpp LinkModel.h LIBS scenora_devices)
scenora_add_fuzzer(fuzz_dunareport SOURCES fuzz_dunareport.cpp LinkModel.h LIBS scenora_devices)
scenora_add_fuzzer(fuzz_miniconfig SOURCES fuzz_miniconfig.cpp LIBS scenora_devices)
