# cmake -DGZIP=gzip -DIN=file -DOUT=file.gz -P gzip.cmake: compresses IN into OUT at the
# highest level and without a name or time stamp, so that the same input gives the same bytes.
execute_process(COMMAND ${GZIP} -9 -n -c ${IN} OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT}.tmp)
  message(FATAL_ERROR "gzip of ${IN} failed: ${status}")
endif()
file(RENAME ${OUT}.tmp ${OUT})
