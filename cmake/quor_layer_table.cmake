# The layer table, tools/layers.txt: the one reader of it, for the build and
# for tools/check-layers (through the file quor_write_layer_table makes).
#
# quor_read_layer_table(FILE) sets QUOR_LAYERS (the layers, lowest first),
# QUOR_FOLDERS (their folders in that order) and per layer
# QUOR_LAYER_FOLDER_<layer>, QUOR_LAYER_USES_<layer> (the layers it names)
# and QUOR_LAYER_BELOW_<layer> (every layer it builds on, directly or through
# others). A line is a comment (#), blank, or "LAYER FOLDER USES...", names
# in lower case, the folder a top-level folder of the source tree; anything
# else, a layer named twice, a folder another layer has, holds or lies in,
# or a use that is no layer above it in the table stops the configuration.
#
# Run as a script, it writes the table of LAYERS_IN into LAYERS_OUT:
#   cmake -DLAYERS_IN=tools/layers.txt -DLAYERS_OUT=FILE -P cmake/quor_layer_table.cmake
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(VERSION 3.20)
endif()

function(quor_read_layer_table file)
  file(STRINGS ${file} lines)
  set(layers)
  set(folders)
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(line MATCHES "^[a-z][a-z0-9_]*[ \t]+[a-z][a-z0-9_]*/")
      message(FATAL_ERROR "${file}:${n}: every layer has a top-level folder of its own, not a folder below another: ${line}")
    endif()
    if(NOT line MATCHES "^[a-z][a-z0-9_]*[ \t]+[a-z][a-z0-9_]*([ \t]+[a-z][a-z0-9_]*)*$")
      message(FATAL_ERROR "${file}:${n}: not \"LAYER FOLDER USES...\": ${line}")
    endif()
    string(REGEX REPLACE "[ \t]+" ";" words "${line}")
    list(POP_FRONT words layer folder)
    if(layer IN_LIST layers)
      message(FATAL_ERROR "${file}:${n}: ${layer} is named twice")
    endif()
    # One folder per layer, and none inside another's, so that the folder
    # of a file names its layer.
    foreach(other IN LISTS folders)
      if(folder STREQUAL other OR folder MATCHES "^${other}/" OR other MATCHES "^${folder}/")
        message(FATAL_ERROR "${file}:${n}: ${layer} lives in ${folder}/, which is or holds or lies in the folder ${other}/ of another layer")
      endif()
    endforeach()
    set(below)
    foreach(use IN LISTS words)
      if(NOT use IN_LIST layers)
        message(FATAL_ERROR "${file}:${n}: ${layer} builds on ${use}, which is no layer above it in the table")
      endif()
      list(APPEND below ${use} ${QUOR_LAYER_BELOW_${use}})
    endforeach()
    list(REMOVE_DUPLICATES below)
    list(APPEND layers ${layer})
    list(APPEND folders ${folder})
    set(QUOR_LAYER_FOLDER_${layer} ${folder})
    set(QUOR_LAYER_USES_${layer} ${words})
    set(QUOR_LAYER_BELOW_${layer} ${below})
    set(QUOR_LAYER_FOLDER_${layer} ${folder} PARENT_SCOPE)
    set(QUOR_LAYER_USES_${layer} ${words} PARENT_SCOPE)
    set(QUOR_LAYER_BELOW_${layer} ${below} PARENT_SCOPE)
  endforeach()
  set(QUOR_LAYERS ${layers} PARENT_SCOPE)
  set(QUOR_FOLDERS ${folders} PARENT_SCOPE)
endfunction()

# quor_write_layer_table(FILE): one line per layer, "LAYER FOLDER BELOW...",
# lowest first, for tools/check-layers.
function(quor_write_layer_table file)
  set(text "")
  foreach(layer IN LISTS QUOR_LAYERS)
    list(JOIN QUOR_LAYER_BELOW_${layer} " " below)
    string(STRIP "${layer} ${QUOR_LAYER_FOLDER_${layer}} ${below}" line)
    string(APPEND text "${line}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED LAYERS_IN)
  quor_read_layer_table(${LAYERS_IN})
  quor_write_layer_table(${LAYERS_OUT})
endif()
